#pragma once

#include "client/chunk/ChunkClient.h"
#include "client/chunk/LightWindow.h"
#include "logic/mapstorage/BlockPos.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace QUADRON
{
class BlockLightTable;
class ChunkClientMap;

// A cell of a client chunk, found once for its reads and writes: its chunk (null outside the
// world height or where no chunk is), section and place in the section's arrays (cellOf).
struct LightCell
{
    BlockPos pos;
    std::uint16_t cell = 0;
    std::uint8_t section = 0;
    ChunkClient* chunk = nullptr;
};

// A cell of the job's LightWindow, by its index there, and its light.
struct LitCell
{
    std::uint32_t index = 0;
    std::int32_t light = 0;
};

// Sixteen first-in-first-out queues, one per light level; entries leave from the brightest
// level first, so a cell reaches its final value before the light it passes on is queued.
// A level's entries are only the cells' indexes: the level is their light.
// One per process (the light work is one computation at a time), reused without allocating.
class LightPriorityQueue
{
public:
    static LightPriorityQueue& instance();

    void clear();
    // A light above 15 is logged and dropped.
    [[gnu::always_inline]] void push(const LitCell& value)
    {
        if (value.light > 15 || value.light < 0) [[unlikely]]
        {
            refuse(value);
            return;
        }
        pushDimmer(value.index, value.light);
        m_nTop = std::max(m_nTop, value.light);
    }
    // Every entry from the brightest level down, each level first in, first out: visit(cell)
    // queues the light the cell passes on with pushDimmer, below the cell's own.
    template <class Visit>
    void drain(Visit&& visit)
    {
        for (int light = m_nTop; light > 0; --light)
        {
            Level& level = m_levels[light];
            for (std::size_t i = 0; i < level.used; ++i)
                visit(LitCell{level.entries[i], light});
            level.used = 0;
        }
        m_nTop = 0;
    }
    // A light in range, queued without raising the highest level: within drain, a light below
    // the cell being visited (so at most 14), whose level is drained later.
    [[gnu::always_inline]] void pushDimmer(std::uint32_t index, int light)
    {
        Level& level = m_levels[light];
        if (level.used == level.entries.size()) [[unlikely]]
            grow(level);
        level.entries[level.used++] = index;
    }
    // The message a light out of range is logged with.
    static void logRefused(int light, const BlockPos& pos);

private:
    static void refuse(const LitCell& value);

    // Entries [0, used) are queued; the storage beyond is kept for the next jobs.
    struct Level
    {
        std::vector<std::uint32_t> entries;
        std::size_t used = 0;
    };
    // Out of line, so that every push inlines only the check.
    [[gnu::noinline]] static void grow(Level& level);
    Level m_levels[16];
    std::int32_t m_nTop = 0;
};

// Spreads and darkens the 4-bit voxel light of a map's client chunks: sky light (type 0) and
// the block-light channels R, G, B (1..3), each with the same rules. Light falls by
// max(the map's minimum opacity of the type, the entered cell's opacity) a step. Made on the
// stack for one job; cells are reached through the map's chunks, created when missing. Never
// steps outside y 0..255: light does not leave the world there and does not come back in.
class LightCalculator
{
public:
    explicit LightCalculator(ChunkClientMap& map);
    // Passes on the marks of the cells it changed.
    ~LightCalculator();
    LightCalculator(const LightCalculator&) = delete;
    LightCalculator& operator=(const LightCalculator&) = delete;

    void spreadLight(int type, const BlockPos& start, int light);
    void respreadFrom(int type, const BlockPos& pos);
    // Removes the light that came from start along attenuation steps, lowering it by amount,
    // then lets the light of other sources flow back.
    void darkenLight(int type, const BlockPos& start, int amount);
    int getSourceLight(int type, const BlockPos& pos);
    void updateEmission(int type, const BlockPos& pos, int oldEmission, int newEmission);
    void updateOpacity(int type, const BlockPos& pos, int oldOpacity, int newOpacity);

    // The full light of one chunk: sky, then block light. The light of the chunk's cells
    // follows its blocks as they are now, darker as well as brighter than before, and so does
    // the light it had spread into the chunks around.
    void calculateSkyLight(ChunkClient& chunk);
    void calculateBlockLight(ChunkClient& chunk);
    // Neighbour cells below their column's height beside lower columns of the centre chunk,
    // given the light that enters them sideways from the open column.
    std::vector<BlockPos> seedSkyFromNeighbourColumns(ChunkClient& chunk);

    void updateSkyLightForBlockChange(const BlockPos& pos, std::int32_t oldId, std::int32_t newId,
                                      std::int32_t oldHeight, std::int32_t newHeight);
    void updateBlockLightForBlockChange(const BlockPos& pos, std::int32_t oldId, std::int32_t newId);

    int getLight(int type, const BlockPos& pos);
    void setLight(int type, const BlockPos& pos, int value);

private:
    // The light of a type in the chunk's cells back to each cell's source, after the light
    // they gave the cells beside the chunk is noted: those cells are darkened once the chunk's
    // own light is gone, and their remaining light is let back in.
    struct LightReset
    {
        std::vector<BlockPos> leftBeside;
        bool lowered = false;
    };
    LightReset resetChunkToSources(int type, ChunkClient& chunk);
    void darkenLightLeftBy(int type, const std::vector<BlockPos>& cells);
    void spreadIntoChunk(int type, ChunkClient& chunk);
    // Each cell of the chunk's four sides with the cell beside it outside the chunk.
    template <class Visit>
    void forEachSidePair(ChunkClient& chunk, Visit&& visit);

    // The chunk of a cell: the last one asked for, else the small cache, else the map.
    ChunkClient* chunkAt(const BlockPos& pos)
    {
        const ChunkPos chunkPos = chunkPosOf(pos);
        if (m_pLastChunk != nullptr && chunkPos == m_lastChunkPos)
            return m_pLastChunk;
        return lookUpChunk(chunkPos);
    }
    ChunkClient* lookUpChunk(const ChunkPos& pos);
    LightCell cellAt(const BlockPos& pos);
    // The light a cell of a chunk holds by itself, its block id read already.
    int sourceLight(int type, const LightCell& cell, std::uint32_t id) const;
    // The light of a cell of the job's window, its row copied from its chunk when first read.
    [[gnu::always_inline]] std::uint8_t& windowLight(int type, LightWindow& window, std::uint32_t index)
    {
        std::uint8_t& light = window.light(index);
        if (light == LightWindow::kUnread) [[unlikely]]
            readRowIntoWindow(type, window, index & ~15u);
        return light;
    }
    [[gnu::noinline]] void readRowIntoWindow(int type, LightWindow& window, std::uint32_t first);
    // What a step into a read cell takes: the blocks of its row read once, when a step first
    // needs one of them.
    int windowStep(int type, LightWindow& window, std::uint32_t index)
    {
        if (window.step(index) == LightWindow::kUnread) [[unlikely]]
            readBlocksIntoWindow(type, window, index & ~15u);
        return window.step(index);
    }
    [[gnu::noinline]] void readBlocksIntoWindow(int type, LightWindow& window, std::uint32_t first);
    // The sky's source needs the column's height: read only for the cells a darkening takes.
    int windowSource(int type, LightWindow& window, std::uint32_t index)
    {
        if (window.source(index) == LightWindow::kUnread)
        {
            if (type == ChunkClient::SkyLight)
                window.source(index) = static_cast<std::uint8_t>(getSourceLight(type, window.posOf(index)));
            else
                readBlocksIntoWindow(type, window, index & ~15u);
        }
        return window.source(index);
    }
    // The cells whose light the job changed, written to their chunks; the window emptied.
    void writeBackWindow(int type, LightWindow& window);
    int attenuation(int type, const BlockPos& pos);
    // A cell of a chunk whose stored value the caller read (old) takes value; its section's
    // dirty marks are gathered and passed on once, when the job ends, rather than a cell at a
    // time.
    [[gnu::always_inline]] void replaceLight(int type, const LightCell& cell, int old, int value)
    {
        if (cell.chunk->replaceLightUnmarked(type, cell.section, cell.cell, old, value))
            noteChanged(cell, SectionDirtyMarks::marksOfCell(cell.cell, cell.section));
    }
    // Marks of changed cells of the section of cell, gathered for the job's end.
    [[gnu::always_inline]] void noteChanged(const LightCell& cell, unsigned marks)
    {
        ChangedSection& changed = m_changed[changedSlot(cell)];
        if (changed.chunk != cell.chunk) [[unlikely]]
            takeChangedSlot(changed, cell);
        changed.marks |= marks;
    }
    int minimumOpacity(int type) const { return type == 0 ? m_nMinSkyOpacity : m_nMinBlockOpacity; }

    ChunkClientMap& m_map;
    const BlockLightTable& m_lights;
    std::int32_t m_nMinSkyOpacity;
    std::int32_t m_nMinBlockOpacity;
    // Chunks by the low two bits of their coordinates: a job stays within a few chunks.
    struct CachedChunk
    {
        ChunkPos pos;
        ChunkClient* chunk = nullptr;
    };
    CachedChunk m_chunks[16];
    ChunkPos m_lastChunkPos;
    ChunkClient* m_pLastChunk = nullptr;
    // Sections whose light changed, by the low two bits of their chunk's coordinates and their
    // height, with the marks of their changed cells.
    struct ChangedSection
    {
        ChunkClient* chunk = nullptr;
        unsigned marks = 0;
    };
    static std::size_t changedSlot(const LightCell& cell)
    {
        return static_cast<std::size_t>((cell.pos.x >> 4 & 3) << 6 | (cell.pos.z >> 4 & 3) << 4 | cell.section);
    }
    static void passOnMarks(const ChangedSection& changed, std::size_t slot);
    // The slot's former section passed on, the slot given to the cell's.
    [[gnu::noinline]] static void takeChangedSlot(ChangedSection& changed, const LightCell& cell);
    ChangedSection m_changed[256];
};
}
