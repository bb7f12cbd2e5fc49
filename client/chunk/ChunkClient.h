#pragma once

#include "client/chunk/ChunkDataSlot.h"
#include "client/chunk/SectionDirtyMarks.h"
#include "logic/chunk/RawChunkClient.h"
#include "logic/world/Chunk.h"

#include <array>
#include <cstdint>
#include <memory>

namespace QUADRON
{
class BlockLightTable;

// The client's chunk: the logic chunk with four 4-bit light values per block (sky, then the
// block-light channels R, G, B), kept per section only where they differ from the default,
// and the column record of heights, section visibility words and pending light updates.
// Every array is shared with the storage's record, the map's registry and save snapshots and
// copied on the first write after sharing (ChunkDataSlot). The main thread writes outside the
// render frame; the tessellation thread writes light inside it; never both at once. The main
// thread may read light while the frame's stages write it (ChunkDataSlot).
class ChunkClient : public Chunk
{
public:
    enum LightType : int
    {
        SkyLight = 0,
        LightR = 1,
        LightG = 2,
        LightB = 3,
    };
    static constexpr int kLightTypes = 4;
    static constexpr std::uint32_t kVisibilityStale = 0x40000000;

    static constexpr int defaultLight(int type) { return type == SkyLight ? 15 : 0; }
    // In range: x and z 0..15, y 0..255.
    static constexpr bool isInRange(PackedBlockPos pos)
    {
        return (pos & ~(PackedBlockPos(0xFF) << 32 | 0x0F0F)) == 0;
    }

    // Takes the record's arrays; the column record is a new one when the record has none.
    ChunkClient(const ChunkPos& position, const RawChunkClient& record);
    ~ChunkClient() override;

    // Arrays the map's registry holds for this chunk replace the record's.
    void initialise(World* world, MapInstance* map) override;
    // False when a block written emits light.
    bool loadSections(const ChunkSectionData& sections) override;
    void onBlockChanged(PackedBlockPos pos, std::int32_t oldId, std::int32_t newId) override;
    void onBlockChangedQuietly(PackedBlockPos pos) override;

    int getSkyLight(PackedBlockPos pos) const;
    int getLightR(PackedBlockPos pos) const { return getBlockLight(LightR, pos); }
    int getLightG(PackedBlockPos pos) const { return getBlockLight(LightG, pos); }
    int getLightB(PackedBlockPos pos) const { return getBlockLight(LightB, pos); }
    // The stored value of a position in range, whatever the light mode; the light spread
    // works on these.
    int getStoredLight(int type, PackedBlockPos pos) const
    {
        return m_lightSlots[type][packedY(pos) >> 4].getValue(cellOf(pos));
    }
    // The same, for the light spread only: on the thread that may write light now.
    int getStoredLightAsWriter(int type, PackedBlockPos pos) const
    {
        return m_lightSlots[type][packedY(pos) >> 4].getValueAsWriter(cellOf(pos));
    }
    // The same by section (0..15) and cell (cellOf), for the light spread's steps between
    // cells of one section.
    int getStoredLightAsWriter(int type, int section, int cell) const
    {
        return m_lightSlots[type][section].getValueAsWriter(cell);
    }
    // The same for the 16 cells of a row along x from first.
    LightRow getStoredLightRowAsWriter(int type, int section, int first) const
    {
        return m_lightSlots[type][section].getRowAsWriter(first);
    }
    std::uint32_t getBlockId(int section, int cell) const
    {
        return static_cast<std::uint32_t>(this->section(static_cast<std::uint32_t>(section)).getBlockId(cell));
    }
    // The same for the 16 cells of a row along x from first, into ids.
    void getBlockIdRow(int section, int first, std::int32_t* ids) const
    {
        this->section(static_cast<std::uint32_t>(section)).getBlockIdRow(first, ids);
    }
    using Chunk::getBlockId;
    // Ignored out of range or for a type outside 0..3; a change marks the block.
    void setLight(int type, PackedBlockPos pos, int value);
    // The same for a cell in range, by section and cell, whose stored value the caller read
    // (old); block is its world position.
    void replaceLight(int type, int section, int cell, const BlockPos& block, int old, int value)
    {
        if (replaceLightUnmarked(type, section, cell, old, value) && m_pDirtyMarks != nullptr)
            m_pDirtyMarks->markBlockDirty(block);
    }
    // The same without the mark, for a writer that gathers the marks of many cells and passes
    // them on with markLightCells; true when the value changed.
    bool replaceLightUnmarked(int type, int section, int cell, int old, int value)
    {
        return m_lightSlots[type][section].replaceValue(cell, old, value);
    }
    // The same for the 16 cells of a row of one section along x, from first, from old to value,
    // one of them at least changed.
    void replaceLightRowUnmarked(int type, int section, int first, LightRow old, LightRow value)
    {
        m_lightSlots[type][section].replaceRow(first, old, value);
    }
    // Cells of a section whose light changed, their marks joined (SectionDirtyMarks::marksOfCell).
    void markLightCells(int section, unsigned marks) const
    {
        if (m_pDirtyMarks != nullptr)
            m_pDirtyMarks->markSectionCellsDirty({getPosition().x, section, getPosition().z}, marks);
    }

    void fillSkyLight(int value) { fillLight(SkyLight, value); }
    void fillLightR(int value) { fillLight(LightR, value); }
    void fillLightG(int value) { fillLight(LightG, value); }
    void fillLightB(int value) { fillLight(LightB, value); }
    // Darkness everywhere and every section marked, before a full relight.
    void clearLight();
    // Default light everywhere, nothing marked: full-light mode takes light from the blocks.
    void resetLightForMaxLightMode();

    int getLightOpacity(int type, std::uint32_t id) const;
    int getLightEmitted(int type, std::uint32_t id) const;
    int getLightOpacityAt(int type, PackedBlockPos pos, bool useSecondary) const;
    int getLightEmittedAt(int type, PackedBlockPos pos, bool useSecondary) const;

    int getHeight(int x, int z) const { return m_columnSlot.get()->heights[x * 16 + z]; }
    void rebuildHeightMap();
    void recalculateLight();
    void applyUpdateRecords();
    // This chunk's pending updates, then those of its eight neighbours.
    void applyPendingLightUpdates();

    std::uint32_t getVisibilityWord(int section) const { return m_columnSlot.get()->visibility[section]; }
    // The column record held for many reads: one reference instead of one a read.
    std::shared_ptr<const ChunkClientData> holdColumnData() const { return m_columnSlot.get(); }
    ChunkClientData& makeColumnDataUnique() { return m_columnSlot.makeUnique(); }
    // Stored values of one type and section, as getStoredLight answers them, for many reads:
    // read(values) with values.at(cellOf(pos)), the array held until it returns.
    template <class Read>
    void readStoredLight(int type, int section, Read&& read) const
    {
        m_lightSlots[type][section].readValues(read);
    }
    // A reference of the caller's own: the array stays alive while it is held.
    std::shared_ptr<SectionLightData> getLightArray(int type, int section) const
    {
        return m_lightSlots[type][section].get();
    }

    // Shares (does not copy) every array with the record.
    RawChunkClient toRawChunk() const;
    // After a save or a reset: the next write to an array copies and registers it again.
    void clearRegistration();

    ChunkClientMap* getClientMap() const { return m_pClientMap; }
    static constexpr int cellOf(PackedBlockPos pos)
    {
        return (packedY(pos) & 15) * 256 + packedZ(pos) * 16 + packedX(pos);
    }
    BlockPos worldPos(PackedBlockPos pos) const
    {
        return {getPosition().x * 16 + packedX(pos), packedY(pos), getPosition().z * 16 + packedZ(pos)};
    }

private:
    int getBlockLight(int type, PackedBlockPos pos) const;
    void fillLight(int type, int value);
    void dropUpdateRecords();
    std::uint32_t blockIdFor(PackedBlockPos pos, bool useSecondary) const;
    const BlockLightTable* blockLights() const;
    SectionDirtyMarks* dirtyMarks() const { return m_pDirtyMarks; }
    void bindSlots();
    void updateColumnHeight(PackedBlockPos pos, std::int32_t oldId, std::int32_t newId);
    void markChangedSections(PackedBlockPos pos);

    std::array<std::array<ChunkDataSlot<SectionLightData>, 16>, kLightTypes> m_lightSlots;
    ChunkDataSlot<ChunkClientData> m_columnSlot;
    bool m_bFilling = false;
    ChunkClientMap* m_pClientMap = nullptr;
    // The map's marks, found once: every changed light cell marks them.
    SectionDirtyMarks* m_pDirtyMarks = nullptr;
};
}
