#pragma once

#include "logic/chunk/RawChunkClient.h"
#include "logic/map/Chunk.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace QUADRON
{
class MapInstanceClient;

// The client's chunk: the logic chunk with the light arrays and the column data of its record.
// Arrays are shared with the storage's record until the chunk writes one: it then takes a copy
// of its own, registers it with its map (which saves it) and keeps writing that copy until the
// map saves or resets, which clears the change flags. Main thread only for the writes.
class ChunkClient : public Chunk
{
public:
    // Light arrays are numbered channel * 16 + section: sky light, then the three block-light
    // channels; the column data follows them.
    enum LightChannel : int
    {
        SkyLight = 0,
        BlockLight1 = 1,
        BlockLight2 = 2,
        BlockLight3 = 3,
    };
    static constexpr int kLightChannels = 4;
    static constexpr int kLightArrays = kLightChannels * 16;
    static constexpr int kColumnDataIndex = kLightArrays;
    // A visibility word with this bit waits for its section's visibility to be computed.
    static constexpr std::uint32_t kVisibilityPending = 0x40000000;

    // The light calculation belongs to the block renderer, which installs it; without it the
    // operations leave the light as it is.
    struct LightHooks
    {
        std::function<void(ChunkClient&)> recalculate;
        std::function<void(ChunkClient&)> resetToMaximum;
        std::function<void(ChunkClient&)> resetToDarkness;
        // The chunk's and its eight neighbours' pending updates; nothing in maximum-light mode.
        std::function<void(ChunkClient&)> applyPendingUpdates;
    };
    static void setLightHooks(LightHooks hooks);

    // Takes the record's references; absent sections start empty.
    ChunkClient(const ChunkPos& position, const RawChunkClient& record);

    void initialise(World* world, MapInstance* map) override;
    bool loadSections(const ChunkSectionData& sections) override;
    void onBlockChanged(PackedBlockPos pos, std::int32_t oldValue, std::int32_t newValue) override;
    void onBlockChangedQuietly(PackedBlockPos) override {}

    // References to everything the chunk holds, for saving.
    RawChunkClient toRawChunk() const;
    // After a save or a reset: the next write copies and registers again.
    void clearChangeFlags();

    void recalculateLight();
    void resetLightToMaximum();
    void resetLightToDarkness();
    void applyPendingLightUpdates();

    const std::shared_ptr<SectionLightData>& getLightArray(int channel, int section) const
    {
        return m_lightArrays[channel * 16 + section];
    }
    const std::shared_ptr<ChunkClientData>& getColumnData() const { return m_pColumnData; }
    // The default word when the chunk has no column data.
    std::uint32_t getVisibilityWord(int section) const;

    // The array the chunk may write, copied or created and registered first when needed.
    SectionLightData& ownLightArray(int channel, int section);
    ChunkClientData& ownColumnData();

private:
    void registerOwned(int index, std::shared_ptr<const void> array);

    std::array<std::shared_ptr<SectionLightData>, kLightArrays> m_lightArrays;
    std::shared_ptr<ChunkClientData> m_pColumnData;
    std::uint64_t m_nOwnedLightArrays = 0;
    bool m_bColumnDataOwned = false;
    MapInstanceClient* m_pClientMap = nullptr;
};
}
