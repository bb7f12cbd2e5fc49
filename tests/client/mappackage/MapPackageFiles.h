#pragma once

// Fixtures of the map package tests: zips written by Python's zipfile (so the packages are
// judged by a tool of their own, not by our writer) and checksum lists of given files.

#include "engine/checksum/MD5.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace MapPackageTest
{
// An entry name and its content; no content makes a folder entry.
using Entry = std::pair<std::string, std::optional<std::string>>;

inline std::string md5Hex(const std::string& content)
{
    ZEPH::MD5 md5(content.data(), content.size());
    const ZEPH::String text = md5.hexdigest();
    return std::string(text.data(), text.size());
}

// A list in md5sum's binary form naming the files.
inline std::string checksumList(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string list;
    for (const auto& [name, content] : files)
        list += md5Hex(content) + " *" + name + "\n";
    return list;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios_base::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios_base::binary) << content;
}

// Writes the zip with Python's zipfile: entries in order, deflated, names exactly as given (no
// folder entries beyond those listed). The contents travel as files beside the zip.
inline bool writeZip(const std::string& path, const std::vector<Entry>& entries)
{
    std::string arguments;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::string part = path + ".part" + std::to_string(i);
        if (entries[i].second)
            writeFile(part, *entries[i].second);
        parts.push_back(part);
        arguments += " '" + entries[i].first + "' " + (entries[i].second ? "'" + part + "'" : std::string("-"));
    }
    const std::string program =
        "import sys, zipfile\n"
        "a = sys.argv[2:]\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for name, part in zip(a[0::2], a[1::2]):\n"
        "        info = zipfile.ZipInfo(name)\n"
        "        info.compress_type = zipfile.ZIP_DEFLATED\n"
        "        z.writestr(info, b'' if part == '-' else open(part, 'rb').read())\n";
    const std::string script = path + ".py";
    writeFile(script, program);
    const bool written = std::system(("python3 '" + script + "' '" + path + "'" + arguments).c_str()) == 0;
    std::remove(script.c_str());
    for (const std::string& part : parts)
        std::remove(part.c_str());
    return written;
}

// Makes every entry of the zip claim the size in its local and central headers: the headers of a
// zip bomb without its bytes. False when the zip's records are not where its end record says.
inline bool claimEntrySizes(const std::string& path, std::uint32_t size)
{
    std::string data = readFile(path);
    const auto u16 = [&data](std::size_t at) {
        return std::uint32_t(std::uint8_t(data[at])) | std::uint32_t(std::uint8_t(data[at + 1])) << 8;
    };
    const auto u32 = [&u16](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const auto put32 = [&data](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            data[at + i] = static_cast<char>(value >> (8 * i));
    };
    const std::size_t end = data.rfind("PK\x05\x06");
    if (end == std::string::npos || end + 22 > data.size())
        return false;
    std::size_t central = u32(end + 16);
    for (std::uint32_t left = u16(end + 10); left > 0; --left)
    {
        if (central + 46 > data.size() || data.compare(central, 4, "PK\x01\x02") != 0 ||
            u32(central + 42) + 30 > data.size())
            return false;
        put32(central + 24, size);
        put32(u32(central + 42) + 22, size);
        central += 46 + u16(central + 28) + u16(central + 30) + u16(central + 32);
    }
    writeFile(path, data);
    return true;
}

// A package of the files and a checksum list naming them all.
inline bool writePackage(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<Entry> entries;
    for (const auto& [name, content] : files)
        entries.emplace_back(name, content);
    entries.emplace_back("checksums.md5", checksumList(files));
    return writeZip(path, entries);
}
}
