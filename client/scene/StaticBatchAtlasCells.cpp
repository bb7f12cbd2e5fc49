/*
 * Maps a material index to the top-left texture coordinate of its atlas cell, singly with a range
 * check or as one array for a shader's parameters.
 */
#include "client/scene/StaticBatchAtlasCells.h"

namespace QUADRON
{
std::optional<ZEPH::Vector2> staticBatchLayerOffset(std::int32_t materialIndex)
{
    if (materialIndex < 0 || static_cast<std::size_t>(materialIndex) >= StaticBatchAtlasMaterials)
        return std::nullopt;
    const StaticBatchAtlasCell& cell = StaticBatchAtlasCells[static_cast<std::size_t>(materialIndex)];
    // Index 1 is cell {3, 0}, so it gives (3 * 0.125, 0 * 0.25) = (0.375, 0).
    return ZEPH::Vector2(static_cast<float>(cell.column) * StaticBatchAtlasCellWidth,
                         static_cast<float>(cell.row) * StaticBatchAtlasCellHeight);
}

std::array<ZEPH::Vector2, StaticBatchAtlasMaterials> staticBatchLayerOffsets()
{
    std::array<ZEPH::Vector2, StaticBatchAtlasMaterials> offsets;
    // The result is dereferenced untested because i stays inside the table.
    for (std::size_t i = 0; i < StaticBatchAtlasMaterials; ++i)
        offsets[i] = *staticBatchLayerOffset(static_cast<std::int32_t>(i));
    return offsets;
}
}
