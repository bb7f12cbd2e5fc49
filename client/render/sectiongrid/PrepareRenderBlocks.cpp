/*
 * Sizes the section grid from the settings and turns world changes into dirty marks on the
 * renderers. Block changes are mapped to sections first, and every mark goes through
 * markSectionDirty, which ignores positions without a renderer. reset empties what refers to the
 * old map before the manager takes the new one.
 */
#include "client/render/sectiongrid/PrepareRenderBlocks.h"

#include "engine/log/Log.h"
#include "logic/world/GameSettings.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
std::int32_t PrepareRenderBlocks::gridSizeFor(const GameSettings& settings)
{
    // Integer division drops the remainder: a range of 100 blocks gives 6 + 1 = 7 sections.
    return settings.getMaxRenderRange() / 16 + 1;
}

std::int32_t PrepareRenderBlocks::rangeFor(const GameSettings& settings)
{
    return settings.getRenderRange() / 16 + 1;
}

// m_manager is declared before the members sized from it, so it is already built when they ask for
// its grid size and slots. The walk range starts as the whole grid.
PrepareRenderBlocks::PrepareRenderBlocks(SectionPipelineHost& host, BlockConfigManagerClient& configs,
                                         std::int32_t gridSize)
    : m_host(host), m_manager(gridSize, configs), m_nRange(m_manager.getGridSize()),
      m_visited(m_manager.getSlots().size()),
      m_columns(std::size_t(m_manager.getGridSize()) * std::size_t(m_manager.getGridSize()))
{
    ZEPH_LOG_DEBUG("------ PrepareRenderBlocks new ------- ");
}

PrepareRenderBlocks::PrepareRenderBlocks(SectionPipelineHost& host, BlockConfigManagerClient& configs,
                                         const GameSettings& settings)
    : PrepareRenderBlocks(host, configs, gridSizeFor(settings))
{
    setCurRenderChunkRange(rangeFor(settings));
}

PrepareRenderBlocks::~PrepareRenderBlocks() = default;

void PrepareRenderBlocks::setCurRenderChunkRange(std::int32_t range)
{
    if (range == m_nRange)
        return;
    ZEPH_LOG_DEBUG("-------setRenderChunkRange:%d->%d----------", m_nRange, range);
    m_nRange = range;
}

void PrepareRenderBlocks::reset(std::shared_ptr<MapInstance> map)
{
    ZEPH_LOG_DEBUG("------ PrepareRenderBlocks reset map:%d ------- ", map ? map->getMapId() : -1);
    // Both lists hold raw pointers to slots or renderers, and the columns hold chunks of the old
    // map, so they are emptied before the renderers are deleted.
    m_visible.clear();
    m_workList.clear();
    for (ColumnEntry& column : m_columns)
        column = ColumnEntry();
    m_manager.resetSlots(std::move(map));
}

void PrepareRenderBlocks::markSectionDirty(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (SectionRenderer* renderer = m_manager.getRenderer(x, y, z))
        renderer->markDirty();
}

void PrepareRenderBlocks::markBlockDirty(std::int32_t x, std::int32_t y, std::int32_t z)
{
    // The shift rounds down and the mask stays in 0 to 15 for negative coordinates too: x = -1 is
    // section -1, local 15, so section 0 is marked as well. A block in a corner marks four
    // sections; diagonal neighbours are left out.
    const std::int32_t sx = x >> 4;
    const std::int32_t sy = y >> 4;
    const std::int32_t sz = z >> 4;
    markSectionDirty(sx, sy, sz);
    const std::int32_t lx = x & 15;
    const std::int32_t ly = y & 15;
    const std::int32_t lz = z & 15;
    if (lx == 0)
        markSectionDirty(sx - 1, sy, sz);
    else if (lx == 15)
        markSectionDirty(sx + 1, sy, sz);
    if (ly == 15 && sy < TopSection)
        markSectionDirty(sx, sy + 1, sz);
    else if (ly == 0 && sy > 0)
        markSectionDirty(sx, sy - 1, sz);
    if (lz == 0)
        markSectionDirty(sx, sy, sz - 1);
    else if (lz == 15)
        markSectionDirty(sx, sy, sz + 1);
}

void PrepareRenderBlocks::markSectionAndNeighboursDirty(std::int32_t x, std::int32_t y, std::int32_t z)
{
    markSectionDirty(x, y, z);
    markSectionDirty(x - 1, y, z);
    markSectionDirty(x + 1, y, z);
    markSectionDirty(x, y, z - 1);
    markSectionDirty(x, y, z + 1);
    markSectionDirty(x, y > 0 ? y - 1 : y + 1, z);
}

SectionRenderer* PrepareRenderBlocks::getSectionRenderer(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return m_manager.getRenderer(x, y, z);
}
}
