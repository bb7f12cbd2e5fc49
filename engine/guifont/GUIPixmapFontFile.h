#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// What a pixmap font's mapping file names: its imagesets in order and its glyphs.
struct GUIPixmapFontFileContent
{
    struct Entry
    {
        std::uint16_t codeUnit = 0;
        String imageName;
        // -1: the image's width plus its x offset.
        float advance = -1.0f;
    };
    std::vector<String> imagesets;
    std::vector<Entry> entries;
};

// False, with content untouched, for text that is not such a file.
bool readGUIPixmapFontFile(const char* data, std::size_t size, GUIPixmapFontFileContent& content);
}
