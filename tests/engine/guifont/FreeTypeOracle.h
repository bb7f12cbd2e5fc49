/*
 * Asks a Python script for reference font values and parses its printed answer into plain structs.
 * The font, size and character codes go on the command line, and the whole output is collected
 * before any of it is read. Records are told apart by their first word: "metrics" brings three
 * numbers, "glyph" six numbers and a bitmap in hex.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
// FreeType's own answers through freetype_oracle.py (python3-freetype): the metrics of a font
// file at a size, and per character its advance, bitmap size, bearings and bitmap.
struct OracleGlyph
{
    int code = 0;
    float advance = 0.0f;
    int width = 0;
    int rows = 0;
    int bearingX = 0;
    int bearingY = 0;
    std::vector<std::uint8_t> bitmap;
};

struct Oracle
{
    float baseline = 0.0f;
    float descender = 0.0f;
    float lineSpacing = 0.0f;
    std::vector<OracleGlyph> glyphs;
};

inline std::vector<std::uint8_t> fromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    // Two digits make a byte, so "0aff" gives 10 and 255. A lone "-" stands for no bytes, which
    // keeps a word in the field: the reader splits at white space and would otherwise take the
    // next record's first word.
    for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline Oracle askFreeType(const std::string& font, float size, const std::vector<int>& codes)
{
    std::string command = "/usr/bin/python3 " + std::string(PELORIN_FONT_TOOLS) + "/freetype_oracle.py " + font + " " +
                          std::to_string(size);
    for (int code : codes)
        command += " " + std::to_string(code);
    // If the pipe can't be opened, nothing is read and the result has zero metrics and no glyphs.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 4096> chunk;
    while (pipe && std::fgets(chunk.data(), int(chunk.size()), pipe.get()) != nullptr)
        output += chunk.data();
    Oracle oracle;
    std::istringstream lines(output);
    std::string word;
    while (lines >> word)
    {
        if (word == "metrics")
            lines >> oracle.baseline >> oracle.descender >> oracle.lineSpacing;
        else if (word == "glyph")
        {
            OracleGlyph glyph;
            std::string hex;
            lines >> glyph.code >> glyph.advance >> glyph.width >> glyph.rows >> glyph.bearingX >> glyph.bearingY;
            lines >> hex;
            glyph.bitmap = fromHex(hex);
            oracle.glyphs.push_back(glyph);
        }
    }
    return oracle;
}
}
