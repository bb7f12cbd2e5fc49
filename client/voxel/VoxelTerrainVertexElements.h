#pragma once

#include "engine/render/RenderInput.h"

namespace QUADRON
{
// The GPU layout of the terrain's 20-byte vertex records, one stream: the position and corner
// as four 16-bit integers, then normal and noise, materials and noise, directions and noise as
// four bytes each.
const ZEPH::RenderInput::VertexElements& terrainVertexElements();
constexpr std::uint32_t TerrainVertexStride = 20;
}
