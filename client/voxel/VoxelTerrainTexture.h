#pragma once

#include "engine/memory/String.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
class Texture;
}

namespace QUADRON
{
// The terrain's material textures: below GLES 3 the pre-built 7 × 3 atlas "terrain_atlas.tga";
// from GLES 3 on the 23 layers of "TerrainTextureArray", 256 × 256 each, layer i from the
// material file at index i (layer 2, the water, is never filled).
namespace VoxelTerrainTexture
{
constexpr std::uint32_t LayerCount = 23;
constexpr std::uint32_t LayerSize = 256;
constexpr std::uint32_t SkippedLayer = 2;

// Index 23 has no file.
const std::array<const char*, 24>& layerFiles();

// The atlas, or the array with the layers whose images open; null when it can't be made.
// The caller owns one reference.
ZEPH::Texture* create(std::int32_t glesVersion);
}
}
