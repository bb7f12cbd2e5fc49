/*
 * Finds a map's chunks by trying the window slot first and then a weak index, while an ordered map
 * holds strong references that expire by age. Adding a chunk does not show it in the lock-free
 * mirror; that takes publish, after the chunk's initialise. Slots depend on position alone, so
 * recentring frees just those of positions left behind, whereas the mirror starts at the low
 * corner and has to be shifted. Lookups take a filled slot inside the window to belong to the
 * position asked for, so code that writes slots must keep that true.
 */
#include "logic/world/ChunkCache.h"

#include "engine/log/Log.h"
#include "logic/world/Chunk.h"
#include "logic/world/MapInstance.h"

#include <limits>

namespace QUADRON
{
namespace
{
// dense_hash_map reserves these two keys as markers, so they must differ and no chunk may be
// entered at either position.
constexpr ChunkPos kChunkIndexEmptyKey{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};
constexpr ChunkPos kChunkIndexDeletedKey{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
// No tick: the slot's chunk has not been stamped through the mirror.
constexpr std::int32_t kUnstampedSlot = std::numeric_limits<std::int32_t>::min();
}

ChunkCache::ChunkCache(std::int32_t requestedSide)
    : m_index(32)
{
    if (requestedSide >= 2)
    {
        // Rounds up to a power of two, which the mask in slotOf and the shifts need: 5 gives side
        // 8 and shift 3.
        m_nWindowSide = 1;
        while (m_nWindowSide < static_cast<std::uint64_t>(requestedSide))
        {
            m_nWindowSide <<= 1;
            ++m_nWindowShift;
        }
    }
    m_window = std::make_unique<ChunkHolder[]>(m_nWindowSide * m_nWindowSide);
    m_published = std::make_unique<PublishedSlot[]>(m_nWindowSide * m_nWindowSide);
    m_shiftedMirror = std::make_unique<PublishedSlot[]>(m_nWindowSide * m_nWindowSide);
    for (std::uint64_t i = 0; i < m_nWindowSide * m_nWindowSide; ++i)
        m_published[i].stamp.store(kUnstampedSlot, std::memory_order_relaxed);
    m_nWindowLowX = -static_cast<std::int64_t>(m_nWindowSide / 2);
    m_nWindowLowZ = m_nWindowLowX;
    m_index.set_empty_key(kChunkIndexEmptyKey);
    m_index.set_deleted_key(kChunkIndexDeletedKey);
}

ChunkCache::~ChunkCache()
{
    m_index.clear();
    m_chunks.clear();
    resetWindow();
}

bool ChunkCache::insideWindow(const ChunkPos& pos) const
{
    if (m_nWindowSide == 0)
        return false;
    // The range is half-open: side 8 around 10 covers 6 to 13. The 64-bit differences cannot
    // overflow for 32-bit coordinates.
    const std::int64_t half = static_cast<std::int64_t>(m_nWindowSide / 2);
    const std::int64_t dx = static_cast<std::int64_t>(pos.x) - m_centre.x;
    const std::int64_t dz = static_cast<std::int64_t>(pos.z) - m_centre.z;
    return dx >= -half && dx < half && dz >= -half && dz < half;
}

void ChunkCache::stampChunk(Chunk* chunk, std::int32_t tick) { chunk->markUsed(tick); }

void ChunkCache::unpublish(const ChunkPos& pos)
{
    if (!insideWindow(pos))
        return;
    PublishedSlot& published = m_published[mirrorIndexOf(offsetOf(pos))];
    published.chunk.store(nullptr, std::memory_order_release);
    published.stamp.store(kUnstampedSlot, std::memory_order_relaxed);
}

void ChunkCache::setSlot(std::size_t slot, const ChunkHolder& holder)
{
    // Unpublished first: the mirror never names a chunk the window no longer holds. A window
    // position has one slot, so the slot's old chunk, if inside, stood at the same position.
    unpublish(holder->getPosition());
    m_window[slot] = holder;
}

void ChunkCache::resetWindow()
{
    for (std::uint64_t i = 0; i < m_nWindowSide * m_nWindowSide; ++i)
    {
        m_published[i].chunk.store(nullptr, std::memory_order_release);
        m_published[i].stamp.store(kUnstampedSlot, std::memory_order_relaxed);
        m_window[i].reset();
    }
}

void ChunkCache::shiftMirror(std::int64_t oldLowX, std::int64_t oldLowZ)
{
    for (std::uint64_t dz = 0; dz < m_nWindowSide; ++dz)
        for (std::uint64_t dx = 0; dx < m_nWindowSide; ++dx)
        {
            // The same position's offsets in the old window.
            const WindowOffset old{dx + static_cast<std::uint64_t>(m_nWindowLowX - oldLowX),
                                   dz + static_cast<std::uint64_t>(m_nWindowLowZ - oldLowZ)};
            Chunk* chunk = nullptr;
            std::int32_t stamp = kUnstampedSlot;
            // A position below the old low corner wraps to a huge unsigned offset and fails too.
            // With side 8 and the low corner moving from 0 to 3, dx 4 reads old offset 7, while dx
            // 5 gives 8 and starts out null.
            if ((old.dx | old.dz) < m_nWindowSide)
            {
                const PublishedSlot& source = m_published[mirrorIndexOf(old)];
                chunk = source.chunk.load(std::memory_order_acquire);
                stamp = source.stamp.load(std::memory_order_relaxed);
            }
            PublishedSlot& target = m_shiftedMirror[mirrorIndexOf({dx, dz})];
            target.chunk.store(chunk, std::memory_order_release);
            target.stamp.store(stamp, std::memory_order_relaxed);
        }
    std::swap(m_published, m_shiftedMirror);
}

void ChunkCache::publish(const ChunkPos& pos)
{
    if (!insideWindow(pos))
        return;
    const std::size_t slot = slotOf(pos);
    // An empty slot, or one with another chunk, publishes nothing. The release store pairs with
    // the acquire load in usePublished, so a reader that sees the pointer also sees the
    // initialised chunk.
    if (!m_window[slot].empty() && m_window[slot]->getPosition() == pos)
        m_published[mirrorIndexOf(offsetOf(pos))].chunk.store(m_window[slot].get(), std::memory_order_release);
}

std::size_t ChunkCache::occupiedSlotCount() const
{
    std::size_t count = 0;
    for (std::uint64_t i = 0; i < m_nWindowSide * m_nWindowSide; ++i)
        count += m_window[i].empty() ? 0 : 1;
    return count;
}

void ChunkCache::add(const ChunkHolder& holder)
{
    if (holder.empty())
        return;
    const ChunkPos pos = holder->getPosition();
    ChunkWeakRef& entry = m_index[pos];
    if (entry.alive())
        ZEPH_LOG_WARNING("Chunk at %d,%d is loaded again while there already exists a copy of this chunk in the memory",
                         pos.x, pos.z);
    // A duplicate load replaces the earlier chunk in the index, the window and the ordered map;
    // other holders keep the old object.
    entry = ChunkWeakRef(holder);
    if (insideWindow(pos))
        setSlot(slotOf(pos), holder);
    m_chunks[pos] = holder;
}

void ChunkCache::add(std::unique_ptr<Chunk> chunk) { add(ChunkHolder(std::move(chunk))); }

ChunkHolder ChunkCache::findHolder(const ChunkPos& pos) const
{
    if (insideWindow(pos))
    {
        const ChunkHolder& slot = m_window[slotOf(pos)];
        if (!slot.empty())
            return slot;
    }
    if (m_index.empty())
        return {};
    const auto found = m_index.find(pos);
    return found == m_index.end() ? ChunkHolder() : found->second.lock();
}

Chunk* ChunkCache::get(const ChunkPos& pos)
{
    if (insideWindow(pos))
    {
        // The hot path: one array access, no reference count traffic.
        const ChunkHolder& slot = m_window[slotOf(pos)];
        if (!slot.empty())
        {
            slot->refreshOwnerStamp();
            return slot.get();
        }
    }
    // The temporary holder ends with this statement, so the pointer stays valid only while another
    // reference keeps the chunk.
    return getHolder(pos).get();
}

ChunkHolder ChunkCache::getHolder(const ChunkPos& pos)
{
    ChunkHolder holder = findHolder(pos);
    if (!holder.empty())
        holder->refreshOwnerStamp();
    return holder;
}

bool ChunkCache::contains(const ChunkPos& pos) const
{
    if (insideWindow(pos) && !m_window[slotOf(pos)].empty())
        return true;
    const auto found = m_index.find(pos);
    return found != m_index.end() && found->second.alive();
}

void ChunkCache::expire(std::int32_t cutOff)
{
    ++m_nLeaveCount;
    for (auto it = m_chunks.begin(); it != m_chunks.end();)
    {
        const auto next = std::next(it);
        if (it->second->getLastUseStamp() <= cutOff)
        {
            const ChunkPos pos = it->first;
            m_chunks.erase(it);
            // A chunk still in the window or held elsewhere is alive, so it stays indexed and can
            // be found again.
            forgetIfGone(pos);
        }
        it = next;
    }
}

void ChunkCache::forgetIfGone(const ChunkPos& pos)
{
    const auto found = m_index.find(pos);
    if (found != m_index.end() && !found->second.alive())
        m_index.erase(found);
}

void ChunkCache::clear()
{
    ++m_nLeaveCount;
    // Strong references go first, so that alive() below is false for chunks held nowhere else; the
    // others stay indexed.
    resetWindow();
    m_chunks.clear();
    for (auto it = m_index.begin(); it != m_index.end(); ++it)
        if (!it->second.alive())
            m_index.erase(it);
    // Erasing only marks entries as deleted in dense_hash_map; this lets the table shrink.
    m_index.resize(0);
}

void ChunkCache::setCentre(const ChunkPos& centre)
{
    if (centre == m_centre)
        return;
    ++m_nLeaveCount;
    if (m_nWindowSide != 0)
    {
        const std::int64_t half = static_cast<std::int64_t>(m_nWindowSide / 2);
        const ChunkPos old = m_centre;
        const std::int64_t oldLowX = m_nWindowLowX;
        const std::int64_t oldLowZ = m_nWindowLowZ;
        // Both insideWindow and shiftMirror work from the new centre or low corner, so these are
        // set before either runs.
        m_centre = centre;
        m_nWindowLowX = static_cast<std::int64_t>(centre.x) - half;
        m_nWindowLowZ = static_cast<std::int64_t>(centre.z) - half;
        // The mirror first: it never names a chunk the window no longer holds.
        shiftMirror(oldLowX, oldLowZ);
        for (std::int64_t i = old.x - half; i < old.x + half; ++i)
            for (std::int64_t k = old.z - half; k < old.z + half; ++k)
            {
                const ChunkPos p{static_cast<std::int32_t>(i), static_cast<std::int32_t>(k)};
                // With side 4 and the centre moving from 0 to 1, x -2 leaves and x 2 enters, both
                // in slot column 2; without the reset a lookup at 2 would return the old chunk.
                if (!insideWindow(p))
                    m_window[slotOf(p)].reset();
            }
    }
    m_centre = centre;
}

void ChunkCache::refillWindow()
{
    for (const auto& [pos, holder] : m_chunks)
        if (insideWindow(pos))
        {
            const std::size_t slot = slotOf(pos);
            if (m_window[slot].empty())
            {
                // The chunk is published at once, so those in the ordered map must be initialised
                // before a refill.
                setSlot(slot, holder);
                publish(pos);
            }
        }
}

void ChunkCache::mergeFrom(const std::vector<ChunkHolder>& grid, MapInstance& map)
{
    // Refilling first lets a chunk already in the ordered map win over the grid's copy of the same
    // position.
    refillWindow();
    const std::size_t slots = std::min<std::size_t>(grid.size(), m_nWindowSide * m_nWindowSide);
    for (std::size_t k = 0; k < slots; ++k)
    {
        if (grid[k].empty() || !m_window[k].empty())
            continue;
        setSlot(k, grid[k]);
        m_index[grid[k]->getPosition()] = ChunkWeakRef(grid[k]);
        // Has to come before publish, or the main thread could get a chunk without its world and
        // map.
        grid[k]->initialise(map.getWorld(), &map);
        publish(grid[k]->getPosition());
    }
}
}
