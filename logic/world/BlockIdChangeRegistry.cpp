/*
 * Keeps the shared overlays of edited sections in a hash map, keyed by chunk position and then by
 * section index 0 to 15. Creating fills a slot on demand, while lookups only read it. Releasing
 * drops the map's reference and removes the chunk's entry along with its last overlay, so the
 * count and the position list cover just the chunks that still have one.
 */
#include "logic/world/BlockIdChangeRegistry.h"

#include <mutex>

namespace QUADRON
{
BlockIdChangeRegistry::BlockIdChangeRegistry(Platform::RecursiveMutex& lock)
    : m_lock(lock)
    , m_changes(8)
{
    m_changes.max_load_factor(1.0f);
}

std::shared_ptr<SectionOverlay> BlockIdChangeRegistry::getSectionOverlay(const SectionKey& key)
{
    if (key.sectionIndex < 0 || key.sectionIndex > 15)
        return nullptr;
    std::lock_guard guard(m_lock);
    // A find, not operator[], keeps a mere lookup from inserting an empty chunk entry that
    // chunkCount would count.
    const auto found = m_changes.find(ChunkPos{key.chunkX, key.chunkZ});
    return found == m_changes.end() ? nullptr : found->second.sections[static_cast<std::size_t>(key.sectionIndex)];
}

std::shared_ptr<SectionOverlay> BlockIdChangeRegistry::createSectionOverlay(const SectionKey& key)
{
    // An index outside 0 to 15 still gets a usable overlay, but it is not registered, so a later
    // lookup with that key returns null.
    if (key.sectionIndex < 0 || key.sectionIndex > 15)
        return std::make_shared<SectionOverlay>();
    std::lock_guard guard(m_lock);
    auto& slot = m_changes[ChunkPos{key.chunkX, key.chunkZ}].sections[static_cast<std::size_t>(key.sectionIndex)];
    if (!slot)
        slot = std::make_shared<SectionOverlay>();
    return slot;
}

void BlockIdChangeRegistry::releaseSectionOverlay(const SectionKey& key)
{
    if (key.sectionIndex < 0 || key.sectionIndex > 15)
        return;
    std::lock_guard guard(m_lock);
    const auto found = m_changes.find(ChunkPos{key.chunkX, key.chunkZ});
    if (found == m_changes.end())
        return;
    found->second.sections[static_cast<std::size_t>(key.sectionIndex)].reset();
    if (found->second.empty())
        m_changes.erase(found);
}

void BlockIdChangeRegistry::clear()
{
    std::lock_guard guard(m_lock);
    m_changes.clear();
}

std::size_t BlockIdChangeRegistry::chunkCount() const
{
    std::lock_guard guard(m_lock);
    return m_changes.size();
}

std::vector<ChunkPos> BlockIdChangeRegistry::chunkPositions() const
{
    std::lock_guard guard(m_lock);
    std::vector<ChunkPos> positions;
    positions.reserve(m_changes.size());
    for (const auto& entry : m_changes)
        positions.push_back(entry.first);
    return positions;
}
}
