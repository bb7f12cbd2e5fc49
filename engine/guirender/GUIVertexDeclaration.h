#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderInput.h"

#include <cstdint>

namespace ZEPH
{
// One vertex of GUI geometry, 28 bytes, the layout the GUI programs read:
//   offset  0  position    3 x float32  x, y, z in GUI pixels (z 0 for flat GUI)  "inPosition"
//   offset 12  colour      uint32       packed R | G << 8 | B << 16 | A << 24     "inColor"
//   offset 16  uv          2 x float32  u, v                                      "inTexCoord"
//   offset 24  brightness  uint32       packed as colour, added by the programs   "inBrightness"
// Native byte order (little endian here), so the packed colours lie R, G, B, A in memory.
struct GUIVertexDeclaration
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
    std::uint32_t brightness = 0;

    static constexpr std::uint32_t Stride = 28;
    // The vertex semantics of the render input, by the renderer's attribute table.
    static constexpr std::uint16_t VS_POSITION = 0;
    static constexpr std::uint16_t VS_COLOR = 2;
    static constexpr std::uint16_t VS_TEXCOORD = 4;
    static constexpr std::uint16_t VS_BRIGHTNESS = 15;

    // (VS_POSITION, RGB32 float), (VS_COLOR, RGBA8), (VS_TEXCOORD, RG32 float), (VS_BRIGHTNESS, RGBA8).
    static const RenderInput::VertexElements& elements();

    // The four vertices of a quad, in its corner order top-left, bottom-right, bottom-left,
    // top-right, each with its corner's colour, brightness and texture coordinate.
    static void writeQuad(GUIVertexDeclaration* out, const Vector3 corners[4], const Rect& uv,
                          const ColourRect& colours, const ColourRect& brightness);
    // The same for one colour at every corner and no brightness, whose packing is zero.
    static void writePlainQuad(GUIVertexDeclaration* out, const Vector3 corners[4], const Rect& uv,
                               const Color& colour);
};
static_assert(sizeof(GUIVertexDeclaration) == GUIVertexDeclaration::Stride);
}
