#pragma once

#include "logic/chunk/SectionOverlayRegistry.h"
#include "logic/mapstorage/BlockPos.h"
#include "platform/thread/RecursiveMutex.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
namespace MAP_INSTANCE_DETAILS
{
// The change overlays of one chunk's 16 sections; null where a section has none.
struct ChangeList
{
    std::array<std::shared_ptr<SectionOverlay>, 16> sections;

    bool empty() const
    {
        for (const auto& s : sections)
            if (s)
                return false;
        return true;
    }
};
}

// The map's record of changed block ids, by section. Sections share their overlay with it, so
// edits outlive the chunk object until the map saves or clears them. Chunks attach on the
// tessellation thread too, so every access takes the map's chunk lock.
class BlockIdChangeRegistry : public SectionOverlayRegistry
{
public:
    explicit BlockIdChangeRegistry(Platform::RecursiveMutex& lock);

    std::shared_ptr<SectionOverlay> getSectionOverlay(const SectionKey& key) override;
    // Hands back the overlay already kept for the section (committed but not released) so no
    // edit is dropped, else registers a new empty one.
    std::shared_ptr<SectionOverlay> createSectionOverlay(const SectionKey& key) override;
    void releaseSectionOverlay(const SectionKey& key) override;

    void clear();
    std::size_t chunkCount() const;
    // The chunks that hold changes, in the registry's order.
    std::vector<ChunkPos> chunkPositions() const;

private:
    Platform::RecursiveMutex& m_lock;
    std::unordered_map<ChunkPos, MAP_INSTANCE_DETAILS::ChangeList, ChunkPosHash> m_changes;
};
}
