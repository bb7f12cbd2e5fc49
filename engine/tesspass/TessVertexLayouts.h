#pragma once

#include "engine/render/RenderInput.h"

namespace ZEPH
{
// The vertex elements the owner declares for each tess pass's render input.
namespace TessVertexLayouts
{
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
// Position, normal: 24 bytes (gizmo passes).
RenderInput::VertexElements positionNormal();
}
}
