/*
 * Describes the terrain vertex as five elements of 12, 12, 4, 8 and 8 bytes, 44 in all, each
 * tagged with its semantic number.
 */
#include "engine/terrainrender/TerrainVertexLayout.h"

#include "engine/image/PixelFormat.h"

namespace ZEPH
{
namespace
{
// Semantics by their attribute names, "inPosition" first.
enum Semantic : std::uint16_t
{
    Position = 0,
    Normal = 1,
    Colour = 2,
    TexCoord = 4,
    TexCoord1 = 5,
};
}

RenderInput::VertexElements terrainVertexLayout()
{
    return {{Position, PF_RGB32_FLOAT},
            {Normal, PF_RGB32_FLOAT},
            {Colour, PF_RGBA8_UNORM},
            {TexCoord, PF_RG32_FLOAT},
            {TexCoord1, PF_RG32_FLOAT}};
}
}
