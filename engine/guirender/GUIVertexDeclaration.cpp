/*
 * Describes the GUI vertex to the renderer and fills the four vertices of a quad, either with
 * separate corner colours and brightness or with one flat colour.
 */
#include "engine/guirender/GUIVertexDeclaration.h"

#include "engine/guirender/GUIColourPacker.h"
#include "engine/image/PixelFormat.h"

namespace ZEPH
{
const RenderInput::VertexElements& GUIVertexDeclaration::elements()
{
    // The formats take 12, 4, 8 and 4 bytes in the order of the struct's fields, 28 in all, which
    // is Stride.
    static const RenderInput::VertexElements s_elements{{VS_POSITION, PF_RGB32_FLOAT},
                                                        {VS_COLOR, PF_RGBA8_UNORM},
                                                        {VS_TEXCOORD, PF_RG32_FLOAT},
                                                        {VS_BRIGHTNESS, PF_RGBA8_UNORM}};
    return s_elements;
}

namespace
{
GUIVertexDeclaration vertex(const Vector3& corner, const Color& colour, float u, float v, const Color& brightness)
{
    // Filled by position, so a change to the order of the struct's fields must be made here and in
    // writePlainQuad too.
    return {corner.x, corner.y, corner.z, packGUIColour(colour), u, v, packGUIColour(brightness)};
}
}

void GUIVertexDeclaration::writeQuad(GUIVertexDeclaration* out, const Vector3 corners[4], const Rect& uv,
                                     const ColourRect& colours, const ColourRect& brightness)
{
    out[0] = vertex(corners[0], colours.topLeft, uv.left, uv.top, brightness.topLeft);
    // The corners are taken by index but uv and colours by name, so the caller's array must
    // already run top-left, bottom-right, bottom-left, top-right. The output needs room for four
    // vertices.
    out[1] = vertex(corners[1], colours.bottomRight, uv.right, uv.bottom, brightness.bottomRight);
    out[2] = vertex(corners[2], colours.bottomLeft, uv.left, uv.bottom, brightness.bottomLeft);
    out[3] = vertex(corners[3], colours.topRight, uv.right, uv.top, brightness.topRight);
}

void GUIVertexDeclaration::writePlainQuad(GUIVertexDeclaration* out, const Vector3 corners[4], const Rect& uv,
                                          const Color& colour)
{
    // One colour serves all four corners, so it is packed once.
    const std::uint32_t packed = packGUIColour(colour);
    out[0] = {corners[0].x, corners[0].y, corners[0].z, packed, uv.left, uv.top, 0u};
    out[1] = {corners[1].x, corners[1].y, corners[1].z, packed, uv.right, uv.bottom, 0u};
    out[2] = {corners[2].x, corners[2].y, corners[2].z, packed, uv.left, uv.bottom, 0u};
    out[3] = {corners[3].x, corners[3].y, corners[3].z, packed, uv.right, uv.top, 0u};
}
}
