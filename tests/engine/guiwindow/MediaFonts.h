#pragma once

#include "engine/guifont/GUIFontManager.h"

#include <fstream>
#include <iterator>
#include <string>

// The fonts "HT14" and "HT16" of the engine media's font, in the font manager.
inline void addMediaFonts(ZEPH::GUIFontManager& fonts)
{
    std::string path = PELORIN_MEDIA_ROOT;
    path += "/Media/GUI/DejaVuSans.ttf";
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    fonts.SetFontFileData("DejaVuSans.ttf", ZEPH::String(bytes.data(), bytes.size()));
    fonts.CreateFreeTypeFont("HT14", 14.0f, "DejaVuSans.ttf");
    fonts.CreateFreeTypeFont("HT16", 16.0f, "DejaVuSans.ttf");
}
