#pragma once

#include "logic/chunk/SectionData.h"
#include "logic/chunk/SectionOverlayRegistry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace QUADRON
{
// One section of a chunk column: the shared committed ids, an overlay of edits registered with
// the map, and per-block mask values. Edits never touch a shared record; apply commits them
// into a private copy. Positions are section-local, 0..15 each.
class ChunkSection
{
public:
    std::int32_t getBlockId(int x, int y, int z) const { return getBlockId(SectionData::blockIndex(x, y, z)); }
    std::int32_t getBlockId(int index) const
    {
        if (m_overlay && !m_overlay->empty())
            return overlaidBlockId(index);
        return m_data ? m_data->getId(index) : 0;
    }
    // The 16 ids of a row along x from first (a multiple of 16), as getBlockId answers them.
    void getBlockIdRow(int first, std::int32_t* values) const;
    void setBlockId(int x, int y, int z, std::int32_t id);
    // Inline: every moved collider's block search asks it of the sections in its range.
    bool hasData() const { return (m_overlay && !m_overlay->empty()) || m_data; }
    // Every cell reads its committed id: no edit in the overlay and no mask. Then getData is
    // the whole truth, null meaning all air.
    bool readsCommitted() const { return (!m_overlay || m_overlay->empty()) && m_masks.empty(); }
    // The cell has an edit in the overlay, which wins over the committed id.
    bool hasOverlayAt(int index) const
    {
        return m_overlay && m_overlay->count(static_cast<std::uint16_t>(index)) != 0;
    }

    // Commits the overlay into the ids and drops it; the registry entry stays with its owner.
    void apply();
    void dropOverlay() { m_overlay.reset(); }
    // Takes the registry's overlay for the key, so edits made before this section existed show.
    void attach(SectionOverlayRegistry* owner, const SectionKey& key);

    // Most sections have no mask: they answer without a search.
    std::int32_t getMask(int x, int y, int z) const { return m_masks.empty() ? 0 : findMask(x, y, z); }
    // Kept only while the section has committed ids; 0 erases. False, and nothing stored, for
    // a section without committed ids.
    bool setExtraValue(int x, int y, int z, std::int32_t value);

    const std::shared_ptr<SectionData>& getData() const { return m_data; }
    void setData(std::shared_ptr<SectionData> data);
    const SectionKey& getKey() const { return m_key; }

    // Moves on whenever a section anywhere may have started to hold data (committed ids set, a
    // first edit in its overlay, an edited overlay taken over) and whenever a chunk enters a
    // map or goes away. While it stands, sections that held no data hold none, and the chunks
    // a map answered for their places are still there.
    static std::uint64_t contentGeneration() { return s_nContentGeneration.load(); }
    static void noteContent() { s_nContentGeneration.fetch_add(1); }

private:
    std::int32_t overlaidBlockId(int index) const;
    std::int32_t findMask(int x, int y, int z) const;

    std::shared_ptr<SectionData> m_data;
    SectionOverlayRegistry* m_pOwner = nullptr;
    SectionKey m_key;
    std::shared_ptr<SectionOverlay> m_overlay;
    std::map<std::uint16_t, std::int32_t> m_masks;

    static inline std::atomic<std::uint64_t> s_nContentGeneration{0};
};
}
