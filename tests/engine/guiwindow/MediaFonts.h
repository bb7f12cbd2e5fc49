#pragma once

#include "engine/guifont/GUIFontManager.h"

#include <fstream>
#include <iterator>
#include <string>

// The fonts "HT14" and "HT16" of the engine media's font and their "DEFAULT_" twins, which give
// them the glyphs without a bitmap (spaces), in the font manager.
inline void addMediaFonts(ZEPH::GUIFontManager& fonts)
{
    std::string path = PELORIN_MEDIA_ROOT;
    path += "/Media/GUI/DejaVuSans.ttf";
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    fonts.SetFontFileData("DejaVuSans.ttf", ZEPH::String(bytes.data(), bytes.size()));
    for (const char* name : {"HT14", "DEFAULT_HT14"})
        fonts.CreateFreeTypeFont(name, 14.0f, "DejaVuSans.ttf");
    for (const char* name : {"HT16", "DEFAULT_HT16"})
        fonts.CreateFreeTypeFont(name, 16.0f, "DejaVuSans.ttf");
}
