/*
 * Finds which faces of a 16 x 16 x 16 section are joined through cells that are not opaque full
 * cubes. buildOpacitySet fills m_cells with the opaque cells, then floodFill runs from open border
 * cells and adds each cell it reaches to the same set. The faces one region touches all see each
 * other. Since the fill uses up the set, it is rebuilt for every computation.
 */
#include "client/chunk/SectionVisibilityCalculator.h"

#include "client/chunk/BlockLightTable.h"
#include "client/chunk/ChunkClient.h"
#include "client/chunk/SectionFace.h"
#include "logic/chunk/SectionData.h"

namespace QUADRON
{
namespace
{
// Ranges from 0 to 4095. floodFill unpacks x, z and y from this layout, and the committed ids are
// read by it, so the three must change together.
constexpr int cellIndex(int x, int y, int z) { return y * 256 + z * 16 + x; }
}

const std::vector<std::uint16_t>& SectionVisibilityCalculator::borderCells()
{
    // Built once, on first use: 16 * 16 * 16 - 14 * 14 * 14 = 1352 cells, each listed once even on
    // edges and corners.
    static const std::vector<std::uint16_t> s_cells = [] {
        std::vector<std::uint16_t> cells;
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                for (int z = 0; z < 16; ++z)
                    if (x == 0 || x == 15 || y == 0 || y == 15 || z == 0 || z == 15)
                        cells.push_back(static_cast<std::uint16_t>(cellIndex(x, y, z)));
        return cells;
    }();
    return s_cells;
}

bool SectionVisibilityCalculator::buildOpacitySet(const ChunkClient& chunk, int section, bool strict)
{
    m_cells.reset();
    // A section without data leaves the set empty and counts as complete, so computeVisibility
    // answers kAllVisible.
    if (!chunk.sectionHasData(static_cast<std::uint32_t>(section)))
        return true;
    const auto markOpaque = [&](auto&& idAt)
    {
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                for (int z = 0; z < 16; ++z)
                {
                    const std::uint32_t id = idAt(x, y, z);
                    if (strict && !m_blocks.isConfigured(id))
                        return false;
                    if (m_blocks.get(id).opaqueFullCube)
                        m_cells.set(static_cast<std::size_t>(cellIndex(x, y, z)));
                }
        return true;
    };
    // A section without edits or masks is read from its committed ids, without a lookup a cell;
    // each kind of read has a loop of its own.
    const SectionData* ids = nullptr;
    if (!chunk.committedIds(static_cast<std::uint32_t>(section), ids))
        return markOpaque([&](int x, int y, int z) { return chunk.getBlockId(packBlockPos(x, section * 16 + y, z)); });
    return markOpaque([ids](int x, int y, int z)
                      { return ids != nullptr ? static_cast<std::uint32_t>(ids->getId(cellIndex(x, y, z))) : 0u; });
}

// Breadth first from an open cell. A cell is set when queued, not when read, so it enters the
// queue at most once, and later start cells in the same region are skipped.
unsigned SectionVisibilityCalculator::floodFill(int startCell)
{
    unsigned faces = 0;
    m_queue.clear();
    m_cells.set(static_cast<std::size_t>(startCell));
    m_queue.push_back(static_cast<std::uint16_t>(startCell));
    const auto visit = [this](int cell) {
        if (!m_cells.test(static_cast<std::size_t>(cell)))
        {
            m_cells.set(static_cast<std::size_t>(cell));
            m_queue.push_back(static_cast<std::uint16_t>(cell));
        }
    };
    // Walks by index because visit appends to m_queue, which may reallocate and would invalidate
    // iterators.
    for (std::size_t next = 0; next < m_queue.size(); ++next)
    {
        // Cell 755 gives x = 3, z = 15, y = 2, so it touches only FaceSouth.
        const int cell = m_queue[next];
        const int x = cell & 15;
        const int z = cell >> 4 & 15;
        const int y = cell >> 8;
        faces |= (x == 0 ? 1u << FaceWest : 0) | (x == 15 ? 1u << FaceEast : 0) | (y == 0 ? 1u << FaceDown : 0) |
                 (y == 15 ? 1u << FaceUp : 0) | (z == 0 ? 1u << FaceNorth : 0) | (z == 15 ? 1u << FaceSouth : 0);
        if (y > 0)
            visit(cell - 256);
        if (y < 15)
            visit(cell + 256);
        if (z > 0)
            visit(cell - 16);
        if (z < 15)
            visit(cell + 16);
        if (x > 0)
            visit(cell - 1);
        if (x < 15)
            visit(cell + 1);
    }
    return faces;
}

std::uint32_t SectionVisibilityCalculator::computeVisibility(const ChunkClient& chunk, int section, bool& complete,
                                                             bool strict)
{
    complete = buildOpacitySet(chunk, section, strict);
    const std::size_t opaque = m_cells.count();
    // Any two faces are joined by 256 paths that share no cell: straight rows between opposite
    // faces, nested L shapes between adjacent ones. Fewer than 256 opaque cells cannot cut them
    // all, so no fill is needed.
    if (opaque < 256)
        return kAllVisible;
    if (opaque == 4096)
        return 0;
    std::uint32_t result = 0;
    // Border cells suffice as starts, since an enclosed pocket touches no face.
    for (const std::uint16_t cell : borderCells())
    {
        if (m_cells.test(cell))
            continue;
        const unsigned faces = floodFill(cell);
        // Both orders of a pair are set. A region touching FaceDown and FaceNorth sets pairBit(0,
        // 2) = 1 and pairBit(2, 0) = 10; one touching a single face sets nothing.
        for (int f = 0; f < 6; ++f)
            for (int g = 0; g < 6; ++g)
                if (f != g && (faces >> f & 1) != 0 && (faces >> g & 1) != 0)
                    result |= 1u << pairBit(f, g);
    }
    return result;
}
}
