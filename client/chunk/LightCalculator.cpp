#include "client/chunk/LightCalculator.h"

#include "client/chunk/BlockLightTable.h"
#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>

namespace QUADRON
{
namespace
{
// DOWN, UP, NORTH, SOUTH, WEST, EAST.
constexpr int kLightNeighbours[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};

constexpr bool insideWorldHeight(const BlockPos& pos) { return pos.y >= 0 && pos.y < 256; }

constexpr BlockPos stepped(const BlockPos& pos, const int (&offset)[3])
{
    return {pos.x + offset[0], pos.y + offset[1], pos.z + offset[2]};
}

// The region a darkening removes: light falls by at least 1 a step, so it stays within 15
// steps of its start. Its cells are marked in the job's LightWindow (LightWindow::kDarkened).
struct DarkeningArea
{
    static constexpr std::size_t kEntries = 32768;

    static DarkeningArea& instance()
    {
        static const std::unique_ptr<DarkeningArea> s_area = std::make_unique<DarkeningArea>();
        return *s_area;
    }

    // A cell of the region by its index in the job's LightWindow: its light when found, and
    // what it is lowered to.
    struct Entry
    {
        std::uint32_t index = 0;
        int light = 0;
        int lowered = 0;
    };
    Entry entries[kEntries];
};

// The cells beside a darkened region that keep light of their own, within 16 steps of its
// start, by their index in the job's LightWindow: one bit each, so that each is listed once.
struct RegionEdge
{
    static RegionEdge& instance()
    {
        static const std::unique_ptr<RegionEdge> s_edge = std::make_unique<RegionEdge>();
        return *s_edge;
    }

    void add(std::uint32_t index)
    {
        if (listed.test(index))
            return;
        listed.set(index);
        cells.push_back(index);
    }
    // The cells listed that the test takes off the list.
    template <class Test>
    void dropIf(Test&& test)
    {
        std::erase_if(cells, [&](std::uint32_t index) {
            if (!test(index))
                return false;
            listed.reset(index);
            return true;
        });
    }
    // Only the bits set, so that a small darkening clears little.
    void clear()
    {
        for (const std::uint32_t index : cells)
            listed.reset(index);
        cells.clear();
    }

    std::vector<std::uint32_t> cells;
    std::bitset<262144> listed;
    // The cells to respread from once the window is written back, by their place.
    std::vector<BlockPos> respread;
};
}

LightPriorityQueue& LightPriorityQueue::instance()
{
    static LightPriorityQueue s_queue;
    return s_queue;
}

void LightPriorityQueue::clear()
{
    for (Level& level : m_levels)
        level.used = 0;
    m_nTop = 0;
}

void LightPriorityQueue::grow(Level& level)
{
    level.entries.resize(std::max<std::size_t>(64, level.entries.size() * 2));
}

void LightPriorityQueue::refuse(const LitCell& value)
{
    ZEPH_LOG_ERROR("LightPriorityQueue push error!!!!! value.light is too big, value.light = %d, window index %u",
                   value.light, value.index);
}

void LightPriorityQueue::logRefused(int light, const BlockPos& pos)
{
    ZEPH_LOG_ERROR("LightPriorityQueue push error!!!!! value.light is too big, value.light = %d, value.pos {x = "
                   "%d, y = %d, z = %d} ",
                   light, pos.x, pos.y, pos.z);
}

LightCalculator::LightCalculator(ChunkClientMap& map)
    : m_map(map)
    , m_lights(map.getBlockLights())
    // Light falls by at least one a step: a job's window is sized for that, so a map
    // answering 0 must not make a job reach past it.
    , m_nMinSkyOpacity(std::clamp(map.getMinSkyOpacity(), 1, 15))
    , m_nMinBlockOpacity(std::clamp(map.getMinBlockOpacity(), 1, 15))
{
}

LightCalculator::~LightCalculator()
{
    for (std::size_t slot = 0; slot < std::size(m_changed); ++slot)
        passOnMarks(m_changed[slot], slot);
}

void LightCalculator::passOnMarks(const ChangedSection& changed, std::size_t slot)
{
    if (changed.chunk != nullptr && changed.marks != 0)
        changed.chunk->markLightCells(static_cast<int>(slot & 15), changed.marks);
}

void LightCalculator::takeChangedSlot(ChangedSection& changed, const LightCell& cell)
{
    passOnMarks(changed, changedSlot(cell));
    changed = {cell.chunk, 0};
}

ChunkClient* LightCalculator::lookUpChunk(const ChunkPos& pos)
{
    CachedChunk& cached = m_chunks[(pos.x & 3) * 4 + (pos.z & 3)];
    if (cached.chunk == nullptr || !(cached.pos == pos))
    {
        cached.chunk = m_map.getClientChunk(pos);
        cached.pos = pos;
    }
    m_lastChunkPos = pos;
    m_pLastChunk = cached.chunk;
    return cached.chunk;
}

LightCell LightCalculator::cellAt(const BlockPos& pos)
{
    LightCell found{pos};
    if (insideWorldHeight(pos))
        found.chunk = chunkAt(pos);
    if (found.chunk != nullptr)
    {
        found.cell = static_cast<std::uint16_t>(ChunkClient::cellOf(packBlockPos(pos)));
        found.section = static_cast<std::uint8_t>(pos.y >> 4);
    }
    return found;
}

int LightCalculator::sourceLight(int type, const LightCell& cell, std::uint32_t id) const
{
    if (type == ChunkClient::SkyLight)
        return cell.pos.y >= cell.chunk->getHeight(cell.cell & 15, cell.cell >> 4 & 15) ? 15 : 0;
    return m_lights.get(id).emitted[type];
}

int LightCalculator::getLight(int type, const BlockPos& pos)
{
    ChunkClient* chunk = insideWorldHeight(pos) ? chunkAt(pos) : nullptr;
    return chunk != nullptr ? chunk->getStoredLightAsWriter(type, packBlockPos(pos)) : ChunkClient::defaultLight(type);
}

void LightCalculator::setLight(int type, const BlockPos& pos, int value)
{
    if (ChunkClient* chunk = insideWorldHeight(pos) ? chunkAt(pos) : nullptr)
        chunk->setLight(type, packBlockPos(pos), value);
}

int LightCalculator::attenuation(int type, const BlockPos& pos)
{
    ChunkClient* chunk = chunkAt(pos);
    const std::uint32_t id = chunk != nullptr ? chunk->getBlockId(packBlockPos(pos)) : 0;
    return std::max<int>(minimumOpacity(type), m_lights.get(id).opacity[type]);
}

int LightCalculator::getSourceLight(int type, const BlockPos& pos)
{
    const LightCell cell = cellAt(pos);
    if (cell.chunk == nullptr)
        return ChunkClient::defaultLight(type);
    return sourceLight(type, cell, cell.chunk->getBlockId(cell.section, cell.cell));
}

void LightCalculator::readRowIntoWindow(int type, LightWindow& window, std::uint32_t first)
{
    window.noteRead(first);
    const BlockPos pos = window.posOf(first);
    LightWindow::Row& row = window.rowOf(first);
    if (!insideWorldHeight(pos))
    {
        row.chunk = nullptr;
        storeLightRow(window.lights(first), filledLightRow(LightWindow::kBeyondWorld));
        return;
    }
    row.chunk = chunkAt(pos);
    if (row.chunk == nullptr)
    {
        storeLightRow(window.lights(first), filledLightRow(LightWindow::kOutside));
        return;
    }
    row.section = static_cast<std::uint8_t>(pos.y >> 4);
    row.firstCell = static_cast<std::uint16_t>((pos.y & 15) * 256 + (pos.z & 15) * 16);
    const LightRow stored = row.chunk->getStoredLightRowAsWriter(type, row.section, row.firstCell);
    storeLightRow(window.lights(first), stored);
    storeLightRow(window.stored(first), stored);
}

void LightCalculator::readBlocksIntoWindow(int type, LightWindow& window, std::uint32_t first)
{
    const LightWindow::Row& row = window.rowOf(first);
    const int least = minimumOpacity(type);
    const auto fill = [&](int from, int count, std::int32_t id) {
        const BlockLightProperties& block = m_lights.get(static_cast<std::uint32_t>(id));
        std::memset(&window.step(first + from), std::max<int>(least, block.opacity[type]), count);
        if (type != ChunkClient::SkyLight)
            std::memset(&window.source(first + from), block.emitted[type], count);
    };
    // A section without blocks is air throughout.
    if (!row.chunk->sectionHasData(row.section))
    {
        fill(0, 16, 0);
        return;
    }
    std::int32_t ids[16];
    row.chunk->getBlockIdRow(row.section, row.firstCell, ids);
    // Most rows are one block throughout (air, stone): their properties are looked up once.
    // (An or over all 16, which the compiler does a vector at a time.)
    std::uint32_t differing = 0;
    for (int i = 0; i < 16; ++i)
        differing |= static_cast<std::uint32_t>(ids[i] ^ ids[0]);
    if (differing == 0)
    {
        fill(0, 16, ids[0]);
        return;
    }
    for (int i = 0; i < 16; ++i)
        fill(i, 1, ids[i]);
}

void LightCalculator::writeBackWindow(int type, LightWindow& window)
{
    for (const std::uint32_t first : window.readRows())
    {
        const LightWindow::Row& row = window.rowOf(first);
        if (row.chunk == nullptr)
            continue;
        const LightRow light = loadLightRow(window.lights(first));
        const LightRow stored = loadLightRow(window.stored(first));
        if (sameLightRow(light, stored))
            continue;
        // A row's cells share all marks but those of the chunk's west and east borders.
        const unsigned marks = SectionDirtyMarks::marksOfCell(row.firstCell + 1, row.section) |
                               (light[0] != stored[0] ? SectionDirtyMarks::marksOfCell(row.firstCell, row.section) : 0u) |
                               (light[15] != stored[15] ? SectionDirtyMarks::marksOfCell(row.firstCell + 15, row.section) : 0u);
        row.chunk->replaceLightRowUnmarked(type, row.section, row.firstCell, stored, light);
        noteChanged({window.posOf(first), row.firstCell, row.section, row.chunk}, marks);
    }
    window.clear();
}

void LightCalculator::spreadLight(int type, const BlockPos& start, int light)
{
    LightPriorityQueue& queue = LightPriorityQueue::instance();
    queue.clear();
    if (!insideWorldHeight(start))
        return;
    // Checked here, where the cell's place is known for the log.
    if (light > 15 || light < 0)
    {
        LightPriorityQueue::logRefused(light, start);
        return;
    }
    LightWindow& window = LightWindow::instance();
    window.begin(start);
    const int least = minimumOpacity(type);
    queue.push({window.startIndex(), light});
    queue.drain([&](const LitCell& entry) {
        #pragma GCC unroll 6
        for (int n = 0; n < 6; ++n)
        {
            const std::uint32_t index = entry.index + LightWindow::kSteps[n];
            std::uint8_t& next = windowLight(type, window, index);
            // A cell as bright as the least step leaves is passed over before its step is
            // looked at; so is one outside the world.
            if (entry.light - least <= next)
                continue;
            // Every step takes at least 1: the value is below the entry's light.
            const int value = entry.light - windowStep(type, window, index);
            if (value <= next)
                continue;
            next = static_cast<std::uint8_t>(value);
            if (value > 1)
                queue.pushDimmer(index, value);
        }
    });
    writeBackWindow(type, window);
}

void LightCalculator::respreadFrom(int type, const BlockPos& pos)
{
    if (!insideWorldHeight(pos))
        return;
    const int light = getLight(type, pos);
    // Light 1 or less reaches no neighbour.
    if (light > 1)
        spreadLight(type, pos, light);
}

void LightCalculator::darkenLight(int type, const BlockPos& start, int amount)
{
    if (!insideWorldHeight(start))
        return;
    // The region's cells are entries [0, used), counted here rather than in the area so that
    // the count stays in a register through the window's byte writes.
    DarkeningArea::Entry* const entries = DarkeningArea::instance().entries;
    std::size_t used = 0;
    // The neighbours of the region that hold more than 1 when it is found: only they can shine
    // back into it. One dimmer gives nothing, unless a respread raises it, and that spread
    // goes on through it.
    RegionEdge& edge = RegionEdge::instance();
    edge.clear();
    LightWindow& window = LightWindow::instance();
    window.begin(start);
    const int least = minimumOpacity(type);
    // Each cell is lowered as it joins the region: the search reads only cells outside it.
    const auto lower = [&](std::uint32_t index, int light) {
        const int lowered = std::max(0, light - amount);
        const int source = windowSource(type, window, index);
        const int value = lowered > source ? lowered : source;
        window.light(index) = static_cast<std::uint8_t>(value | LightWindow::kDarkened);
        return value;
    };
    const int firstLight = windowLight(type, window, window.startIndex());
    if (firstLight == LightWindow::kOutside)
    {
        // Marked, so that its neighbours do not take it for a cell beside the region.
        window.light(window.startIndex()) = LightWindow::kDarkened;
        entries[used++] = {window.startIndex(), ChunkClient::defaultLight(type), ChunkClient::defaultLight(type)};
    }
    else
        entries[used++] = {window.startIndex(), firstLight, lower(window.startIndex(), firstLight)};
    std::size_t examined = 0;
    for (; examined < used; ++examined)
    {
        const DarkeningArea::Entry entry = entries[examined];
        bool full = false;
        #pragma GCC unroll 6
        for (int n = 0; n < 6; ++n)
        {
            const std::uint32_t index = entry.index + LightWindow::kSteps[n];
            const int current = windowLight(type, window, index);
            // Past the world's height, outside, or taken already.
            if (current >= LightWindow::kDarkened)
            {
                if (current == LightWindow::kOutside && ChunkClient::defaultLight(type) > 1)
                    edge.add(index);
                continue;
            }
            // A dark cell has nothing to lose nor to shine back, and where the light agrees with
            // the blocks none of its neighbours shines into it: it stays out of the region.
            if (current == 0)
                continue;
            // Every step lowers light by at least the least opacity: a brighter cell did not get
            // its light from this one, and its step need not be looked at.
            if (entry.light - least < current || entry.light - windowStep(type, window, index) != current)
            {
                if (current > 1)
                    edge.add(index);
                continue;
            }
            if (used == DarkeningArea::kEntries)
            {
                ZEPH_LOG_ERROR("darkenLight: the region of %d, %d, %d is too large; it stops there", start.x,
                               start.y, start.z);
                full = true;
                break;
            }
            const int lowered = lower(index, current);
            entries[used++] = {index, current, lowered};
        }
        if (full)
            break;
    }
    // The cells whose neighbours were not looked at: every neighbour may shine back.
    for (std::size_t i = examined; i < used; ++i)
        for (const std::uint32_t step : LightWindow::kSteps)
            if (insideWorldHeight(window.posOf(entries[i].index + step)))
                edge.add(entries[i].index + step);
    // A cell listed beside the region and taken into it later has no light of its own to give.
    edge.dropIf([&](std::uint32_t index) { return window.darkened(index); });
    // A darkened cell left at 1 or less has nothing to spread: should a respread before raise
    // it, that spread went on through it.
    edge.respread.clear();
    for (std::size_t i = 0; i < used; ++i)
    {
        window.light(entries[i].index) &= static_cast<std::uint8_t>(~LightWindow::kDarkened);
        if (entries[i].lowered > 1)
            edge.respread.push_back(window.posOf(entries[i].index));
    }
    for (const std::uint32_t index : edge.cells)
        edge.respread.push_back(window.posOf(index));
    // The respreads below read and write the chunks.
    writeBackWindow(type, window);
    for (const BlockPos& pos : edge.respread)
        respreadFrom(type, pos);
}

void LightCalculator::updateEmission(int type, const BlockPos& pos, int oldEmission, int newEmission)
{
    if (oldEmission == newEmission)
        return;
    const int current = getLight(type, pos);
    if (newEmission > current)
    {
        setLight(type, pos, newEmission);
        spreadLight(type, pos, newEmission);
    }
    else if (oldEmission == current)
        darkenLight(type, pos, oldEmission - newEmission);
}

void LightCalculator::updateOpacity(int type, const BlockPos& pos, int oldOpacity, int newOpacity)
{
    if (oldOpacity == newOpacity)
        return;
    int brightest = 0;
    for (const auto& offset : kLightNeighbours)
    {
        const BlockPos next = stepped(pos, offset);
        if (insideWorldHeight(next))
            brightest = std::max(brightest, getLight(type, next));
    }
    const int target =
        std::max(getSourceLight(type, pos), brightest - std::max<int>(minimumOpacity(type), newOpacity));
    const int current = getLight(type, pos);
    if (target > current)
    {
        setLight(type, pos, target);
        spreadLight(type, pos, target);
    }
    else if (target < current)
        darkenLight(type, pos, current - target);
}

void LightCalculator::updateSkyLightForBlockChange(const BlockPos& pos, std::int32_t oldId, std::int32_t newId,
                                                   std::int32_t oldHeight, std::int32_t newHeight)
{
    constexpr int sky = ChunkClient::SkyLight;
    if (newHeight < oldHeight)
    {
        for (int y = std::max(newHeight, 0); y < std::min(oldHeight, 256); ++y)
        {
            const BlockPos cell{pos.x, y, pos.z};
            if (getLight(sky, cell) < 15)
            {
                setLight(sky, cell, 15);
                spreadLight(sky, cell, 15);
            }
        }
    }
    else if (oldHeight < newHeight)
    {
        for (int y = std::max(oldHeight, 0); y < std::min(newHeight, 256); ++y)
        {
            const BlockPos cell{pos.x, y, pos.z};
            if (getLight(sky, cell) == 15)
                darkenLight(sky, cell, 15);
        }
    }
    else
        updateOpacity(sky, pos, m_lights.get(static_cast<std::uint32_t>(oldId)).opacity[sky],
                      m_lights.get(static_cast<std::uint32_t>(newId)).opacity[sky]);
}

void LightCalculator::updateBlockLightForBlockChange(const BlockPos& pos, std::int32_t oldId, std::int32_t newId)
{
    const BlockLightProperties& oldBlock = m_lights.get(static_cast<std::uint32_t>(oldId));
    const BlockLightProperties& newBlock = m_lights.get(static_cast<std::uint32_t>(newId));
    for (int type = ChunkClient::LightR; type <= ChunkClient::LightB; ++type)
        updateEmission(type, pos, oldBlock.emitted[type], newBlock.emitted[type]);
    // The sky opacity stands for every channel here; each channel's own opacity counts when
    // light spreads or darkens through the block.
    for (int type = ChunkClient::LightR; type <= ChunkClient::LightB; ++type)
        updateOpacity(type, pos, oldBlock.opacity[ChunkClient::SkyLight], newBlock.opacity[ChunkClient::SkyLight]);
}

void LightCalculator::calculateSkyLight(ChunkClient& chunk)
{
    constexpr int sky = ChunkClient::SkyLight;
    const ChunkPos centre = chunk.getPosition();
    const ChunkPos around[4] = {
        {centre.x - 1, centre.z}, {centre.x, centre.z - 1}, {centre.x, centre.z + 1}, {centre.x + 1, centre.z}};
    bool anyData = chunk.hasAnyData();
    for (const ChunkPos& pos : around)
    {
        ChunkClient* next = m_map.getClientChunk(pos);
        anyData = anyData || (next != nullptr && next->hasAnyData());
    }
    // Without blocks in the five chunks every cell is open sky: a chunk without sky arrays
    // holds just that. One whose last blocks went still holds their shade.
    bool allOpen = true;
    for (int s = 0; s < 16 && allOpen; ++s)
        allOpen = chunk.getLightArray(sky, s) == nullptr;
    if (!anyData && allOpen)
        return;
    chunk.rebuildHeightMap();
    const LightReset reset = resetChunkToSources(sky, chunk);
    darkenLightLeftBy(sky, reset.leftBeside);
    for (const BlockPos& seed : seedSkyFromNeighbourColumns(chunk))
        respreadFrom(sky, seed);
    const int baseX = centre.x * 16;
    const int baseZ = centre.z * 16;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
        {
            const BlockPos top{baseX + x, chunk.getHeight(x, z), baseZ + z};
            respreadFrom(sky, top);
        }
    // Cells that kept or gained light still hold what came in from beside the chunk.
    if (reset.lowered)
        spreadIntoChunk(sky, chunk);
}

template <class Visit>
void LightCalculator::forEachSidePair(ChunkClient& chunk, Visit&& visit)
{
    // WEST, EAST, NORTH, SOUTH: the local cell on the side and the step out of the chunk. One
    // side at a time, so that the cells outside stay in one chunk.
    constexpr int kSides[4][4] = {{0, -1, -1, 0}, {15, -1, 1, 0}, {-1, 0, 0, -1}, {-1, 15, 0, 1}};
    const int baseX = chunk.getPosition().x * 16;
    const int baseZ = chunk.getPosition().z * 16;
    for (const auto& side : kSides)
    {
        ChunkClient* next = chunkAt({baseX + std::max(side[0], 0) + side[2], 0, baseZ + std::max(side[1], 0) + side[3]});
        for (int i = 0; i < 16; ++i)
        {
            const int x = side[0] < 0 ? i : side[0];
            const int z = side[1] < 0 ? i : side[1];
            const int nextX = (x + side[2]) & 15;
            const int nextZ = (z + side[3]) & 15;
            for (int y = 0; y < 256; ++y)
            {
                const auto section = static_cast<std::uint8_t>(y >> 4);
                const LightCell inside{{baseX + x, y, baseZ + z},
                                       static_cast<std::uint16_t>((y & 15) * 256 + z * 16 + x),
                                       section,
                                       &chunk};
                const LightCell outside{{baseX + x + side[2], y, baseZ + z + side[3]},
                                        static_cast<std::uint16_t>((y & 15) * 256 + nextZ * 16 + nextX),
                                        section,
                                        next};
                visit(inside, outside);
            }
        }
    }
}

LightCalculator::LightReset LightCalculator::resetChunkToSources(int type, ChunkClient& chunk)
{
    const std::shared_ptr<const ChunkClientData> column = chunk.holdColumnData();
    const auto sourceOf = [&](int section, int cell) {
        if (type != ChunkClient::SkyLight)
            return int(m_lights.get(chunk.getBlockId(section, cell)).emitted[type]);
        return section * 16 + (cell >> 8) >= column->heights[(cell & 15) * 16 + (cell >> 4 & 15)] ? 15 : 0;
    };
    // A section without an array holds the default everywhere, which no cell goes below: it
    // loses no light when it lies above every column (sky), or at all (block light, where its
    // emitters are raised when the emitters spread).
    const int highest = *std::max_element(std::begin(column->heights), std::end(column->heights));
    std::bitset<16> losing;
    for (int s = 0; s < 16; ++s)
        losing[s] = chunk.getLightArray(type, s) != nullptr || (type == ChunkClient::SkyLight && s * 16 < highest);
    LightReset reset;
    if (losing.none())
        return reset;
    // A cell beside the chunk exactly one step's attenuation below an inside neighbour that
    // loses light, and brighter than its own source, may have its light from that neighbour.
    forEachSidePair(chunk, [&](const LightCell& inside, const LightCell& outside) {
        const int old = chunk.getStoredLightAsWriter(type, inside.section, inside.cell);
        if (old - minimumOpacity(type) <= 0 || outside.chunk == nullptr)
            return;
        const int light = outside.chunk->getStoredLightAsWriter(type, outside.section, outside.cell);
        if (light == 0 || light > old - minimumOpacity(type) || old <= sourceOf(inside.section, inside.cell))
            return;
        const std::uint32_t id = outside.chunk->getBlockId(outside.section, outside.cell);
        if (light == old - std::max<int>(minimumOpacity(type), m_lights.get(id).opacity[type]) &&
            light > sourceLight(type, outside, id))
            reset.leftBeside.push_back(outside.pos);
    });
    const int baseX = chunk.getPosition().x * 16;
    const int baseZ = chunk.getPosition().z * 16;
    for (int s = 0; s < 16; ++s)
    {
        if (!losing[s])
            continue;
        for (int i = 0; i < 4096; ++i)
        {
            const int source = sourceOf(s, i);
            const int stored = chunk.getStoredLightAsWriter(type, s, i);
            if (stored == source)
                continue;
            reset.lowered = reset.lowered || stored > source;
            replaceLight(type,
                         {{baseX + (i & 15), s * 16 + (i >> 8), baseZ + (i >> 4 & 15)},
                          static_cast<std::uint16_t>(i),
                          static_cast<std::uint8_t>(s),
                          &chunk},
                         stored, source);
        }
    }
    return reset;
}

void LightCalculator::darkenLightLeftBy(int type, const std::vector<BlockPos>& cells)
{
    // An earlier darkening may have taken a cell's light and brought back other light.
    for (const BlockPos& pos : cells)
        if (const int light = getLight(type, pos); light > getSourceLight(type, pos))
            darkenLight(type, pos, light);
}

void LightCalculator::spreadIntoChunk(int type, ChunkClient& chunk)
{
    forEachSidePair(chunk, [&](const LightCell& inside, const LightCell& outside) {
        if (outside.chunk == nullptr)
            return;
        const int stored = chunk.getStoredLightAsWriter(type, inside.section, inside.cell);
        const int light = outside.chunk->getStoredLightAsWriter(type, outside.section, outside.cell);
        if (light - minimumOpacity(type) <= stored)
            return;
        const int value =
            light - std::max<int>(minimumOpacity(type), m_lights.get(chunk.getBlockId(inside.section, inside.cell)).opacity[type]);
        if (value <= stored)
            return;
        replaceLight(type, inside, stored, value);
        if (value > 1)
            spreadLight(type, inside.pos, value);
    });
}

std::vector<BlockPos> LightCalculator::seedSkyFromNeighbourColumns(ChunkClient& chunk)
{
    // (+1, 0), (-1, 0), (0, +1), (0, -1).
    constexpr int kColumnOffsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<BlockPos> seeds;
    const int baseX = chunk.getPosition().x * 16;
    const int baseZ = chunk.getPosition().z * 16;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
        {
            const int height = chunk.getHeight(x, z);
            for (const auto& offset : kColumnOffsets)
            {
                const BlockPos column{baseX + x + offset[0], 0, baseZ + z + offset[1]};
                ChunkClient* next = chunkAt(column);
                if (next == nullptr)
                    continue;
                // A stored height may lie past the world.
                const int nextHeight = std::min(next->getHeight(column.x & 15, column.z & 15), 256);
                for (int y = height; y < nextHeight; ++y)
                {
                    const BlockPos cell{column.x, y, column.z};
                    seeds.push_back(cell);
                    next->setLight(ChunkClient::SkyLight, packBlockPos(cell), 15 - attenuation(ChunkClient::SkyLight, cell));
                }
            }
        }
    return seeds;
}

void LightCalculator::calculateBlockLight(ChunkClient& chunk)
{
    constexpr int kChannels = ChunkClient::LightB - ChunkClient::LightR + 1;
    LightReset resets[kChannels];
    for (int type = ChunkClient::LightR; type <= ChunkClient::LightB; ++type)
    {
        resets[type - ChunkClient::LightR] = resetChunkToSources(type, chunk);
        darkenLightLeftBy(type, resets[type - ChunkClient::LightR].leftBeside);
    }
    const int baseX = chunk.getPosition().x * 16;
    const int baseZ = chunk.getPosition().z * 16;
    for (std::uint32_t s = 0; s < 16; ++s)
    {
        if (!chunk.sectionHasData(s))
            continue;
        for (int y = int(s) * 16; y < int(s) * 16 + 16; ++y)
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 16; ++x)
                {
                    const BlockLightProperties& block = m_lights.get(chunk.getBlockId(packBlockPos(x, y, z)));
                    for (int type = ChunkClient::LightR; type <= ChunkClient::LightB; ++type)
                    {
                        const int emitted = block.emitted[type];
                        if (emitted <= 0)
                            continue;
                        const BlockPos cell{baseX + x, y, baseZ + z};
                        chunk.setLight(type, packBlockPos(x, y, z), emitted);
                        spreadLight(type, cell, emitted);
                    }
                }
    }
    for (int type = ChunkClient::LightR; type <= ChunkClient::LightB; ++type)
        if (resets[type - ChunkClient::LightR].lowered)
            spreadIntoChunk(type, chunk);
}
}
