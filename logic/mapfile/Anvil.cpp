/*
 * Converts between a region file's bytes and an AnvilRegion. Reading takes the whole header first
 * and then copies the payload of each used slot; writing sizes the image first and then fills in
 * header and records. A slot counts as used by its sectorCount alone, in both directions.
 */
#include "logic/mapfile/Anvil.h"

#include "engine/log/Log.h"
#include "logic/chunk/MapError.h"

#include <cstring>

namespace QUADRON
{
namespace
{
constexpr std::size_t kHeaderBytes = 2 * AnvilRegion::kSectorBytes;

std::uint32_t readWord(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    // The position is compared first, so that the unsigned size - at cannot wrap around.
    if (at > size || size - at < 4)
        throw MapError("failed to read value from ifstream");
    const std::uint8_t* p = data + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void writeWord(std::uint8_t* at, std::uint32_t value)
{
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}
}

bool Anvil::deserialize(AnvilRegion& region, const std::uint8_t* data, std::size_t size)
{
    for (int i = 0; i < AnvilRegion::kSlots; ++i)
    {
        const std::uint32_t location = readWord(data, size, std::size_t(i) * 4);
        // The upper 24 bits are the offset and the low 8 the count: 0x00000203 means three sectors
        // from sector 2.
        region.slots[i].sectorOffset = location >> 8;
        region.slots[i].sectorCount = location & 0xFF;
        region.slots[i].timeStamp = readWord(data, size, AnvilRegion::kSectorBytes + std::size_t(i) * 4);
    }
    for (AnvilSlot& slot : region.slots)
    {
        if (slot.sectorCount == 0)
            continue;
        const std::size_t at = std::size_t(slot.sectorOffset) * AnvilRegion::kSectorBytes;
        const std::uint32_t length = readWord(data, size, at);
        const std::size_t payloadAt = at + 4;
        // The stored length is one more than the payload's, so 1 would be an empty payload. One
        // sector allows a length of 4092, a payload of 4091 bytes, which is also the most that
        // sectorsFor puts in one sector. readWord has already proved that payloadAt lies within
        // the file, so the subtraction cannot wrap.
        if (length <= 1 || length > slot.sectorCount * AnvilRegion::kSectorBytes - 4 || size - payloadAt < length - 1)
        {
            ZEPH_LOG_ERROR("anvil file is correupted");
            // Slots before the bad one already hold their payloads, so the region is partly filled
            // on failure.
            return false;
        }
        slot.payload.assign(data + payloadAt, data + payloadAt + (length - 1));
    }
    return true;
}

std::vector<std::uint8_t> Anvil::serialize(const AnvilRegion& region)
{
    // Starting from the header size gives a region without records an image of 8192 bytes.
    std::size_t end = kHeaderBytes;
    for (const AnvilSlot& slot : region.slots)
        if (slot.sectorCount != 0)
            end = std::max(end, std::size_t(slot.sectorOffset) * AnvilRegion::kSectorBytes + 4 + slot.payload.size());

    // The zero fill supplies the gaps between a payload's end and the next sector.
    std::vector<std::uint8_t> image(end, 0);
    for (int i = 0; i < AnvilRegion::kSlots; ++i)
    {
        const AnvilSlot& slot = region.slots[i];
        // The count must fit in 8 bits, or it would run into the offset. The time stamp below is
        // written for empty slots too.
        writeWord(&image[std::size_t(i) * 4], slot.sectorCount == 0 ? 0 : slot.sectorOffset << 8 | slot.sectorCount);
        writeWord(&image[AnvilRegion::kSectorBytes + std::size_t(i) * 4], slot.timeStamp);
        if (slot.sectorCount == 0)
            continue;
        if (slot.payload.size() + 1 > slot.sectorCount * AnvilRegion::kSectorBytes - 4)
            ZEPH_LOG_ERROR("chunkData is error!!!!!!!!!!!!!!!!!!!%d - %d", static_cast<int>(slot.payload.size()),
                           static_cast<int>(slot.sectorCount));
        std::uint8_t* record = &image[std::size_t(slot.sectorOffset) * AnvilRegion::kSectorBytes];
        writeWord(record, static_cast<std::uint32_t>(slot.payload.size() + 1));
        std::memcpy(record + 4, slot.payload.data(), slot.payload.size());
    }
    return image;
}
}
