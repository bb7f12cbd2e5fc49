#pragma once

#include "logic/chunk/ChunkSection.h"
#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace QUADRON
{
class Chunk;
class MapInstance;
class World;

using ChunkSectionData = std::array<std::shared_ptr<SectionData>, 16>;

struct BlockRef
{
    World* world = nullptr;
    Chunk* chunk = nullptr;
    PackedBlockPos pos = 0;
};

// A column of 16 sections (y 0..255) of a map. The derived kind loads sections and reacts to
// block changes; this class keeps the ids and masks and the link to the map's change registry.
class Chunk
{
public:
    Chunk(const ChunkPos& position, const ChunkSectionData& sections);
    virtual ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    // Attaches the sections to the map's change registry, so edits kept there show.
    virtual void initialise(World* world, MapInstance* map);
    virtual bool loadSections(const ChunkSectionData& sections) = 0;
    virtual void onBlockChanged(PackedBlockPos pos, std::int32_t oldValue, std::int32_t newValue) = 0;
    virtual void onBlockChangedQuietly(PackedBlockPos pos) = 0;

    BlockRef makeBlockRef(PackedBlockPos pos) { return {m_pWorld, this, pos}; }
    std::uint32_t getBlockId(PackedBlockPos pos) const
    {
        if (!packedInside(pos))
            return 0;
        const std::int32_t y = packedY(pos);
        return static_cast<std::uint32_t>(
            m_sections[static_cast<std::size_t>(y >> 4)].getBlockId(packedX(pos), y & 15, packedZ(pos)));
    }
    std::int32_t getBlockMask(PackedBlockPos pos) const
    {
        if (!packedInside(pos))
            return 0;
        const std::int32_t y = packedY(pos);
        return m_sections[static_cast<std::size_t>(y >> 4)].getMask(packedX(pos), y & 15, packedZ(pos));
    }
    bool setBlockId(PackedBlockPos pos, std::uint32_t id);
    bool setBlockIdSimple(PackedBlockPos pos, std::uint32_t id);
    bool setBlockMask(PackedBlockPos pos, std::int32_t mask);
    // The map's physics world rebuilds the collider of the block at pos for its new id; the
    // derived kind calls it when it reacts to a block change.
    void updateBlockCollision(PackedBlockPos pos, std::uint32_t id);

    void refreshOwnerStamp();
    // The stamp of a use at the given world tick; written only when it changes, so hits on a
    // chunk in use leave its memory clean.
    void markUsed(std::int32_t tick)
    {
        if (m_nLastUseStamp.load(std::memory_order_relaxed) != tick)
            m_nLastUseStamp.store(tick, std::memory_order_relaxed);
    }
    void applySections();
    ChunkSectionData copySectionData() const;
    bool sectionHasData(std::uint32_t index) const { return index <= 15 && m_sections[index].hasData(); }
    // The committed ids of a section whose cells all read them (no edit overlay, no mask), null
    // for an all-air one; false when something overrides them, or for an index past 15.
    bool committedIds(std::uint32_t index, const SectionData*& ids) const;
    bool hasAnyData() const;
    void dropOverlays();

    World* getWorld() const { return m_pWorld; }
    MapInstance* getMap() const { return m_pMap; }
    const ChunkPos& getPosition() const { return m_position; }
    std::int32_t getLastUseStamp() const { return m_nLastUseStamp.load(std::memory_order_relaxed); }

protected:
    ChunkSection& section(std::uint32_t index) { return m_sections[index]; }
    const ChunkSection& section(std::uint32_t index) const { return m_sections[index]; }

private:
    bool storeBlockId(PackedBlockPos pos, std::uint32_t id, std::uint32_t& oldId);

    World* m_pWorld = nullptr;
    MapInstance* m_pMap = nullptr;
    std::array<ChunkSection, 16> m_sections;
    ChunkPos m_position;
    // Hits from the main thread refresh it without the chunk lock while other threads' hits
    // refresh it under the lock.
    std::atomic<std::int32_t> m_nLastUseStamp{0};
};
}
