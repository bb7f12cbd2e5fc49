/*
 * Builds the attribute lists that tell each pass how to read its vertices. An element holds a
 * semantic and a format but no offset, so the order of a list has to follow the bytes of the
 * vertex.
 */
#include "engine/tesspass/TessVertexLayouts.h"

#include "engine/image/PixelFormat.h"

namespace ZEPH::TessVertexLayouts
{
namespace
{
// Semantics by their attribute names, "inPosition" first.
enum Semantic : std::uint16_t
{
    Position = 0,
    Normal = 1,
    Colour = 2,
    Colour1 = 3,
    TexCoord = 4,
    TexCoord1 = 5,
    BlendIndices = 9,
    TexIndex = 14,
};
}

// The formats add up to 8 + 4 + 8 + 4 = 24 bytes before the optional index, which puts the normal
// at byte 28 with it and at 24 without. The shorter list covers only 28 of the 32 bytes, so the
// stride cannot be taken from its sum.
RenderInput::VertexElements tess(std::int32_t glesMajorVersion)
{
    RenderInput::VertexElements elements = {
        {Position, PF_RGBA16_UINT}, {TexCoord, PF_RG16_UINT}, {Colour1, PF_RGBA16_UINT}, {Colour, PF_RGBA8_UINT}};
    if (glesMajorVersion >= 3)
        elements.push_back({TexIndex, PF_RG16_UINT});
    // Four components, not three: the last byte is the far-cull mark.
    elements.push_back({Normal, PF_RGBA8_UINT});
    return elements;
}

RenderInput::VertexElements water()
{
    return {{Position, PF_RGB16_UINT}};
}

RenderInput::VertexElements item()
{
    return {{Position, PF_RGB32_FLOAT}, {Normal, PF_RGB32_FLOAT}, {Colour, PF_RGBA8_UNORM}, {TexCoord, PF_RG32_FLOAT}};
}

RenderInput::VertexElements position()
{
    return {{Position, PF_RGB32_FLOAT}};
}

// The bone index is a single 32-bit float, not an integer.
RenderInput::VertexElements skinned()
{
    return {{Position, PF_RGB32_FLOAT}, {Normal, PF_RGB32_FLOAT}, {Colour, PF_RGBA8_UNORM},
            {TexCoord, PF_RG32_FLOAT},  {BlendIndices, PF_R32_FLOAT}};
}

RenderInput::VertexElements enchantedItem()
{
    return {{Position, PF_RGB32_FLOAT}, {Normal, PF_RGB32_FLOAT}, {TexCoord, PF_RG32_FLOAT}};
}

// The light weights travel in the second texture coordinate as four normalised bytes.
RenderInput::VertexElements effect()
{
    return {{Position, PF_RGB32_FLOAT}, {Colour, PF_RGBA8_UNORM}, {TexCoord, PF_RG32_FLOAT},
            {TexCoord1, PF_BGRA8_UNORM}};
}

RenderInput::VertexElements textured()
{
    return {{Position, PF_RGB32_FLOAT}, {Colour, PF_RGBA8_UNORM}, {TexCoord, PF_RG32_FLOAT}};
}

RenderInput::VertexElements positionTexCoord()
{
    return {{Position, PF_RGB32_FLOAT}, {TexCoord, PF_RG32_FLOAT}};
}

RenderInput::VertexElements coloured()
{
    return {{Position, PF_RGB32_FLOAT}, {Colour, PF_RGBA8_UNORM}};
}

RenderInput::VertexElements positionNormal()
{
    return {{Position, PF_RGB32_FLOAT}, {Normal, PF_RGB32_FLOAT}};
}
}
