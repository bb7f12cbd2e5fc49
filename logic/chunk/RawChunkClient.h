#pragma once

#include "logic/chunk/SectionData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
// One light channel of a section: 4096 values of 4 bits, cell i in byte i >> 1, the even cell
// in the high nibble.
struct SectionLightData
{
    SectionLightData() : count(0), nibbles{} {}
    explicit SectionLightData(SectionData::Unfilled) : count(0) {}

    std::int32_t count; // cells that differ from the channel's default; a kept array is never 0
    std::uint8_t nibbles[2048];
};

// A block change whose light is not updated yet.
struct UpdateRecord
{
    enum Value
    {
        OldId = 0,
        NewId = 1,
        OldHeight = 2,
        NewHeight = 3,
    };

    std::uint8_t x = 0;
    std::uint8_t z = 0;
    std::int32_t y = 0;
    std::int32_t values[4] = {};
};

// The client chunk's own per-column data, carried for it.
struct ChunkClientData
{
    static constexpr std::uint32_t kDefaultVisibility = 0x3FFFFFFF;

    ChunkClientData();
    bool isDefault() const;

    // Index x * 16 + z: 1 + the highest y whose block takes sky light, 0 when none does. First:
    // the writer copies these 512 bytes as they are.
    std::uint16_t heights[256] = {};
    // Per section: bits 0-29 which faces see which, bit 30 stale.
    std::uint32_t visibility[16];
    std::vector<UpdateRecord> updates;
};

// Everything the client keeps of one chunk column; a null pointer means absent.
struct RawChunkClient
{
    std::shared_ptr<SectionData> sections[16];
    std::shared_ptr<SectionLightData> skyLight[16];
    std::shared_ptr<SectionLightData> blockLight1[16];
    std::shared_ptr<SectionLightData> blockLight2[16];
    std::shared_ptr<SectionLightData> blockLight3[16];
    std::shared_ptr<ChunkClientData> clientData;

    // Nothing worth storing: the storage removes such a chunk instead of writing it.
    bool isEmpty() const;
};

// Weak twin of a record, so that a chunk read twice while its parts are alive shares them.
class RawChunkClientWeak
{
public:
    void remember(const RawChunkClient& record);
    // Takes every part that is still alive here into the record; remembers the others.
    void share(RawChunkClient& record);

private:
    static constexpr int kSlots = 16 * 5 + 1;

    // Laid out as the record is, so that one walk pairs every twin with its slot.
    struct Twins
    {
        std::weak_ptr<SectionData> sections[16];
        std::weak_ptr<SectionLightData> skyLight[16];
        std::weak_ptr<SectionLightData> blockLight1[16];
        std::weak_ptr<SectionLightData> blockLight2[16];
        std::weak_ptr<SectionLightData> blockLight3[16];
        std::weak_ptr<ChunkClientData> clientData;
    };
    Twins m_twins;
};
}
