#pragma once

#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <cstdint>

namespace QUADRON
{
// What the atlas packer needs for one GUI layout: where the atlas goes, its size limits and the
// images that the layout names.
struct GenAtlasParams
{
    ZEPH::String atlasName; // the layout file's base name
    ZEPH::String dirPath;   // the layout file's folder
    std::int32_t maxWidth = 2048;
    std::int32_t maxHeight = 2048;
    std::int32_t fillPixel = 0;
    ZEPH::StringVector pathList; // full paths of the PNG images, in document order
};
}
