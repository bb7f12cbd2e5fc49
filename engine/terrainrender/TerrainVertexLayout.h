#pragma once

#include "engine/render/RenderInput.h"

namespace ZEPH
{
// The 44-byte terrain vertex: position, normal, colour, texture coordinate and the second one.
RenderInput::VertexElements terrainVertexLayout();
}
