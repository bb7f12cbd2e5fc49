/*
 * Precomputes, for each pair of face codes, which of a cell's twelve edges join corners of
 * different states. A face code packs four corner states as base-3 digits, and the table is built
 * on first use and shared afterwards.
 */
#include "logic/voxel/meshers/SurfaceNetsEdgeMasks.h"

namespace QUADRON
{
namespace
{
SurfaceNetsEdgeMaskTable buildEdgeMasks()
{
    SurfaceNetsEdgeMaskTable table{};
    for (std::uint32_t upper = 0; upper < SurfaceNetsFaceCodes; ++upper)
    {
        for (std::uint32_t lower = 0; lower < SurfaceNetsFaceCodes; ++lower)
        {
            // Code 5 is 2 + 1 × 3, so place 0 gives 2, place 1 gives 1 and the higher places 0.
            const auto digit = [](std::uint32_t code, std::uint32_t place) {
                for (std::uint32_t i = 0; i < place; ++i)
                    code /= 3;
                return code % 3;
            };
            // Face digits: 0 (y, z), 1 (y, z + 1), 2 (y + 1, z), 3 (y + 1, z + 1).
            const std::uint32_t corner[8] = {
                digit(lower, 0), digit(upper, 0), digit(upper, 2), digit(lower, 2),
                digit(lower, 1), digit(upper, 1), digit(upper, 3), digit(lower, 3),
            };
            std::uint16_t mask = 0;
            for (std::uint32_t k = 0; k < 12; ++k)
            {
                if (corner[SurfaceNetsCellEdges[k][0]] != corner[SurfaceNetsCellEdges[k][1]])
                    mask = static_cast<std::uint16_t>(mask | (1u << k));
            }
            // The upper face is the high part of the index, so look-ups must combine the codes in
            // this order.
            table[upper * SurfaceNetsFaceCodes + lower] = mask;
        }
    }
    return table;
}
}

const SurfaceNetsEdgeMaskTable& surface_nets_edge_masks()
{
    // Initialised once even if several threads make the first call together.
    static const SurfaceNetsEdgeMaskTable table = buildEdgeMasks();
    return table;
}
}
