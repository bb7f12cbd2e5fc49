#pragma once

#include "logic/mapstorage/BlockPos.h"
#include "logic/world/ChunkHolder.h"

#include <sparsehash/dense_hash_map>

#include <atomic>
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
// Not locked itself: the map instance serialises access with its chunk lock. The one exception
// is usePublished, for the main thread without the lock: it reads a mirror of the window's
// chunk pointers that is written under the lock, a chunk appearing there only once initialised.
// Only the main thread takes chunks out of the window (recentring, clearing), so a pointer it
// read stays valid while it uses it.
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
    // The published window chunk at the position, or null. A hit stamps the chunk with the
    // tick; the tick each position last stamped is kept beside its mirror entry, so repeated
    // hits in one tick read one 16-byte entry and leave the chunk itself untouched.
    Chunk* usePublished(const ChunkPos& pos, std::int32_t tick)
    {
        // One compare for both axes, and a side of 0 lets nothing through.
        const WindowOffset offset = offsetOf(pos);
        if ((offset.dx | offset.dz) >= m_nWindowSide) [[unlikely]]
            return nullptr;
        PublishedSlot& published = m_published[mirrorIndexOf(offset)];
        Chunk* chunk = published.chunk.load(std::memory_order_acquire);
        if (chunk != nullptr && published.stamp.load(std::memory_order_relaxed) != tick) [[unlikely]]
        {
            stampChunk(chunk, tick);
            published.stamp.store(tick, std::memory_order_relaxed);
        }
        return chunk;
    }
    // Makes the window chunk at the position visible to findPublished; called once the chunk
    // is initialised.
    void publish(const ChunkPos& pos);
    bool contains(const ChunkPos& pos) const;
    // Drops from the ordered map every chunk last used at or before the cut-off tick, and the
    // index entries of those nobody else holds: positions a script's rays crossed once would
    // otherwise stay indexed for the map's lifetime.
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
    std::size_t slotOf(const ChunkPos& pos) const
    {
        const std::uint64_t mask = m_nWindowSide - 1;
        return static_cast<std::size_t>(
            ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.z)) & mask) << m_nWindowShift) |
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.x)) & mask));
    }
    std::size_t occupiedSlotCount() const;
    // Rises whenever a chunk may have left (expiry, clearing, recentring): what was learnt of
    // the positions the cache lacked holds only while it stays.
    std::uint64_t getLeaveCount() const { return m_nLeaveCount; }
    std::size_t orderedCount() const { return m_chunks.size(); }
    std::size_t indexedCount() const { return m_index.size(); }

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
    // A window position as the lock-free hit sees it: the chunk (null until published) and the
    // tick it was last stamped with through the mirror. One cache line serves a hit.
    struct PublishedSlot
    {
        std::atomic<Chunk*> chunk{nullptr};
        std::atomic<std::int32_t> stamp{0};
    };

    ChunkHolder findHolder(const ChunkPos& pos) const;
    void forgetIfGone(const ChunkPos& pos);
    static void stampChunk(Chunk* chunk, std::int32_t tick);
    // A position's unsigned offsets from the window's low corner; both below the side inside.
    struct WindowOffset
    {
        std::uint64_t dx;
        std::uint64_t dz;
    };
    WindowOffset offsetOf(const ChunkPos& pos) const
    {
        return {static_cast<std::uint64_t>(static_cast<std::int64_t>(pos.x) - m_nWindowLowX),
                static_cast<std::uint64_t>(static_cast<std::int64_t>(pos.z) - m_nWindowLowZ)};
    }
    // The mirror is row-major from the low corner.
    std::size_t mirrorIndexOf(WindowOffset offset) const
    {
        return static_cast<std::size_t>((offset.dz << m_nWindowShift) | offset.dx);
    }
    void unpublish(const ChunkPos& pos);
    void setSlot(std::size_t slot, const ChunkHolder& holder);
    void resetWindow();
    // Lays the mirror out from the new low corner, keeping what the old one held of the
    // positions both windows share.
    void shiftMirror(std::int64_t oldLowX, std::int64_t oldLowZ);

    std::uint64_t m_nWindowSide = 0;
    std::uint64_t m_nWindowShift = 0;
    ChunkPos m_centre;
    // The window's low corner: the centre less half the side.
    std::int64_t m_nWindowLowX = 0;
    std::int64_t m_nWindowLowZ = 0;
    std::unique_ptr<ChunkHolder[]> m_window;
    // The mirror the lock-free hit reads, laid out from the window's low corner rather than in
    // slot order so that a hit indexes it with the offsets it has just checked; shifted into
    // the spare one when the window moves.
    std::unique_ptr<PublishedSlot[]> m_published;
    std::unique_ptr<PublishedSlot[]> m_shiftedMirror;
    std::map<ChunkPos, ChunkHolder, ChunkPosLess> m_chunks;
    Index m_index;
    std::uint64_t m_nLeaveCount = 0;
};
}
