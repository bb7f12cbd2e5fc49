#pragma once

#include "logic/chunk/SectionData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
// One light channel of a section: 4096 values of 4 bits, the even index in the high nibble.
struct SectionLightData
{
    SectionLightData() : header(0), nibbles{} {}
    explicit SectionLightData(SectionData::Unfilled) : header(0) {}

    std::int32_t header; // non-zero when present
    std::uint8_t nibbles[2048];
};

struct UpdateRecord
{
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

    std::uint16_t columns[256] = {}; // first: the writer copies these 512 bytes as they are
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
    std::weak_ptr<SectionData> m_sections[16];
    std::weak_ptr<SectionLightData> m_skyLight[16];
    std::weak_ptr<SectionLightData> m_blockLight1[16];
    std::weak_ptr<SectionLightData> m_blockLight2[16];
    std::weak_ptr<SectionLightData> m_blockLight3[16];
    std::weak_ptr<ChunkClientData> m_clientData;
};
}
