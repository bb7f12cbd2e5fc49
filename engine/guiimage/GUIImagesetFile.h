#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Rect.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <vector>

namespace ZEPH
{
// What an imageset file says: its texture, the texture's size and the frames in file order.
struct GUIImagesetFileContent
{
    struct Frame
    {
        GUIString name;
        // Texture pixels (x, y, x + w, y + h).
        Rect pixels;
        // Only the vertical offset is read.
        float offsetY = 0.0f;
    };

    String textureName;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<Frame, SA<Frame>> frames;
};

// Reads the bytes of an imageset file; false for text that is not an imageset (not JSON, or
// missing the texture name, a positive size or the frames object), with nothing filled in.
bool readGUIImagesetFile(const char* data, std::size_t size, GUIImagesetFileContent& content);
}
