#pragma once

#include "engine/render/RenderInput.h"

namespace ZEPH
{
// The vertex elements the owner declares for each tess pass's render input.
namespace TessVertexLayouts
{
// The block faces' 32 bytes: position, texture coordinate, sky-light colour, block-light
// colour, the texture-array index (GL ES 3 and later only) and the normal.
RenderInput::VertexElements tess(std::int32_t glesMajorVersion);
// Three unsigned 16-bit coordinates: 6 bytes.
RenderInput::VertexElements water();
// Position, normal, colour, texture coordinate: the item meshes.
RenderInput::VertexElements item();
// Position only: the merged pure-colour blocks.
RenderInput::VertexElements position();
// Position, normal, colour, texture coordinate, bone index: 40 bytes.
RenderInput::VertexElements skinned();
// Position, normal, texture coordinate: the 32 bytes the enchanted item pass binds.
RenderInput::VertexElements enchantedItem();
// Position, colour, texture coordinate, light weights: 28 bytes.
RenderInput::VertexElements effect();
// Position, colour, texture coordinate: 24 bytes (standard and font passes).
RenderInput::VertexElements textured();
// Position, colour: 16 bytes (line and widget passes).
RenderInput::VertexElements coloured();
// Position, texture coordinate: 20 bytes (sun discs and the poison circle).
RenderInput::VertexElements positionTexCoord();
// Position, normal: 24 bytes (gizmo passes).
RenderInput::VertexElements positionNormal();
}
}
