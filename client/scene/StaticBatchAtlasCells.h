#pragma once

#include "engine/math/Vector2.h"

#include <array>
#include <cstdint>
#include <optional>

namespace QUADRON
{
// The part material atlas "part_static_batch_atlas.tga" of the low path: 1024 x 512 texels of
// 128 x 128 cells, 8 columns by 4 rows. Material index i (a vertex's 4th normal byte) reads cell
// StaticBatchAtlasCells[i]; 0 and 19 share one. Materials from 21 on (added by scripts) have none.
struct StaticBatchAtlasCell
{
    std::int32_t column;
    std::int32_t row;
};

constexpr std::int32_t StaticBatchAtlasWidth = 1024;
constexpr std::int32_t StaticBatchAtlasHeight = 512;
constexpr float StaticBatchAtlasCellWidth = 0.125f;
constexpr float StaticBatchAtlasCellHeight = 0.25f;
constexpr std::size_t StaticBatchAtlasMaterials = 21;

constexpr std::array<StaticBatchAtlasCell, StaticBatchAtlasMaterials> StaticBatchAtlasCells = {{
    {4, 2}, {3, 0}, {2, 0}, {4, 0}, {4, 3}, {3, 1}, {1, 1}, {0, 0}, {3, 2}, {0, 3}, {1, 2},
    {3, 3}, {1, 3}, {0, 1}, {2, 2}, {0, 2}, {4, 1}, {2, 3}, {2, 1}, {4, 2}, {1, 0},
}};

// The top-left texture coordinate of the material's cell; none past the table.
std::optional<ZEPH::Vector2> staticBatchLayerOffset(std::int32_t materialIndex);
// Every material's offset, in index order.
std::array<ZEPH::Vector2, StaticBatchAtlasMaterials> staticBatchLayerOffsets();
}
