#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
// The render passes a block or one of its quads is drawn in, by number.
enum BlockRenderPass : std::int32_t
{
    SOLID = 0,
    SOLID_NOMIP = 1,
    SOLID_UV = 2,
    SOLID_DOUBLE_FACE = 3,
    SOLID_PURE_COLOR = 4,
    GUIDELINE = 5,
    TRANSPARENT_3D = 6,
    TRANSPARENT_3DUV = 7,
    TRANSPARENT_2D = 8,
    TRANSPARENT_UV = 9,
    TRANSPARENT_HL = 10,
    ICON = 11,
    DWPTHMAP = 12,
    TRANSPARENT_3DFRAME_COLOR = 13,
    OCEAN = 1000,
    OCEAN_SURFACE = 1001,
};

// The pass of a "renderPassName"; false for a name that is not listed.
bool renderPassFromName(const ZEPH::String& name, std::int32_t& pass);
// The pass an old "renderPass" number stands for; false for a number that is not listed.
bool renderPassFromOldNumber(std::int32_t number, std::int32_t& pass);
// Passes whose textures are used whole: no square or size test, and on OpenGL ES 2 the first
// texture is the block's atlas by itself.
inline bool isUvRenderPass(std::int32_t pass)
{
    return pass == SOLID_UV || pass == TRANSPARENT_3DUV || pass == TRANSPARENT_UV;
}
}
