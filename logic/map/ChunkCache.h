#pragma once

#include "logic/map/BlockPos.h"
#include "logic/map/ChunkHolder.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
class MapInstance;

// The loaded chunks of one map: a toroidal window of strong references around a centre (the
// viewer's chunk), an ordered map of strong references that expire by age, and a weak index of
// every chunk ever entered, through which a chunk still held elsewhere is found.
// Not locked itself: the map instance serialises access with its chunk lock.
class ChunkCache
{
public:
    // A requested side below 2 gives no window; otherwise the next power of two.
    explicit ChunkCache(std::int32_t requestedSide);
    ~ChunkCache();
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;

    void add(const ChunkHolder& holder);
    void add(std::unique_ptr<Chunk> chunk);
    // Refreshes the chunk's last-use stamp on a hit.
    Chunk* get(const ChunkPos& pos);
    // The same, as a strong reference for a reader on another thread.
    ChunkHolder getHolder(const ChunkPos& pos);
    bool contains(const ChunkPos& pos) const;
    // Drops from the ordered map every chunk last used at or before the cut-off tick.
    void expire(std::int32_t cutOff);
    void clear();
    void setCentre(const ChunkPos& centre);
    void refillWindow();
    // Takes over the chunks of a loader grid of the same side and centre (slot order) and
    // initialises them for the map. They live in the window only and do not expire by age.
    void mergeFrom(const std::vector<ChunkHolder>& grid, MapInstance& map);

    std::uint64_t getWindowSide() const { return m_nWindowSide; }
    std::uint64_t getWindowShift() const { return m_nWindowShift; }
    const ChunkPos& getCentre() const { return m_centre; }
    bool insideWindow(const ChunkPos& pos) const;
    std::size_t slotOf(const ChunkPos& pos) const;
    std::size_t occupiedSlotCount() const;
    std::size_t orderedCount() const { return m_chunks.size(); }

private:
    struct ChunkPosLess
    {
        bool operator()(const ChunkPos& a, const ChunkPos& b) const { return a.x != b.x ? a.x < b.x : a.z < b.z; }
    };
    struct ChunkPosEqual
    {
        bool operator()(const ChunkPos& a, const ChunkPos& b) const { return a == b; }
    };
    using Index = google::dense_hash_map<ChunkPos, ChunkWeakRef, ChunkPosHash, ChunkPosEqual>;

    ChunkHolder findHolder(const ChunkPos& pos) const;

    std::uint64_t m_nWindowSide = 0;
    std::uint64_t m_nWindowShift = 0;
    ChunkPos m_centre;
    std::unique_ptr<ChunkHolder[]> m_window;
    std::map<ChunkPos, ChunkHolder, ChunkPosLess> m_chunks;
    Index m_index;
};
}
