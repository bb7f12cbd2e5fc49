/*
 * Turns chunk records into the tagged blob and back. A reader takes the tag first and lets it
 * choose the path: a packed section list, an NBT document handed to ChunkNbtReader, or nothing.
 * The client blob opens with the same tag and section list as the plain one, so readSections can
 * read either and leaves the rest unread. The blob does not name its fields, so a reader must take
 * them in exactly the order the writer put them.
 */
#include "logic/chunk/ChunkSerializer.h"

#include "logic/chunk/ChunkNbtReader.h"
#include "logic/chunk/MapError.h"

namespace QUADRON
{
namespace
{
constexpr std::uint16_t kTagNbt = 10;
constexpr std::uint16_t kTagWritten = 3;
// Two bytes of packed position and four u16 values: 2 + 4 * 2. Must follow any change to the
// record layout below.
constexpr std::size_t kUpdateRecordBytes = 10;

bool hasSectionList(std::uint16_t tag)
{
    return tag == 1 || tag == 2 || tag == 3;
}

void readSectionList(std::shared_ptr<SectionData> (&sections)[16], ChunkReader& reader)
{
    for (auto& section : sections)
    {
        const std::int16_t header = reader.readI16();
        if (header == 0)
        {
            section.reset();
            continue;
        }
        // Unfilled leaves the bytes unset because the read below overwrites them all. The slot
        // takes the record only after that read, so data that ends early leaves no half-filled
        // section in it.
        auto data = makeChunkPart<SectionData>(SectionData::Unfilled());
        data->count = header;
        reader.read(data->ids, sizeof data->ids);
        section = std::move(data);
    }
}

void writeSectionList(const std::shared_ptr<SectionData> (&sections)[16], ChunkOutputBuffer& buffer)
{
    for (const auto& section : sections)
    {
        // Header 0 is how the format says "absent": a record holding nothing goes as absent, or
        // its bytes would follow a header that tells the reader there are none.
        if (!section || section->count == 0)
        {
            buffer.appendU16(0);
            continue;
        }
        buffer.appendU16(static_cast<std::uint16_t>(section->count));
        buffer.append(section->ids, sizeof section->ids);
    }
}

void readLightGroup(std::shared_ptr<SectionLightData> (&group)[16], ChunkReader& reader)
{
    for (auto& light : group)
    {
        const std::int16_t header = reader.readI16();
        if (header == 0)
        {
            light.reset();
            continue;
        }
        auto data = makeChunkPart<SectionLightData>(SectionData::Unfilled());
        data->count = header;
        reader.read(data->nibbles, sizeof data->nibbles);
        light = std::move(data);
    }
}

void writeLightGroup(const std::shared_ptr<SectionLightData> (&group)[16], ChunkOutputBuffer& buffer)
{
    for (const auto& light : group)
    {
        // An array whose count is 0 goes as absent, so it reads back as a null pointer.
        if (!light || light->count == 0)
        {
            buffer.appendU16(0);
            continue;
        }
        buffer.appendU16(static_cast<std::uint16_t>(light->count));
        buffer.append(light->nibbles, sizeof light->nibbles);
    }
}

void readUpdateRecords(ChunkClientData& client, ChunkReader& reader)
{
    const std::uint32_t count = reader.readU32();
    // Checked before the resize, so a count the data cannot hold reserves no memory. Dividing the
    // remaining bytes avoids an overflowing product: with 25 bytes left, at most 2 records pass.
    if (count > reader.remaining() / kUpdateRecordBytes)
        throw MapInvalidFormat();
    client.updates.resize(count);
    for (UpdateRecord& update : client.updates)
    {
        // y is the high byte, so it lies in 0..255: y 70, x 3, z 12 is stored as 0x463C.
        const std::uint16_t packed = reader.readU16();
        update.y = packed >> 8;
        update.x = static_cast<std::uint8_t>(packed >> 4 & 0x0F);
        update.z = static_cast<std::uint8_t>(packed & 0x0F);
        for (std::int32_t& value : update.values)
            value = reader.readU16();
    }
}
}

void ChunkSerializer::readSections(Sections& sections, ChunkReader& reader)
{
    const std::uint16_t tag = reader.readU16();
    if (hasSectionList(tag))
        readSectionList(sections, reader);
    else if (tag == kTagNbt)
        ChunkNbtReader::readSections(reader, sections, nullptr);
}

void ChunkSerializer::writeSections(const Sections& sections, ChunkOutputBuffer& buffer)
{
    buffer.appendU16(kTagWritten);
    writeSectionList(sections, buffer);
}

void ChunkSerializer::readClientChunk(RawChunkClient& record, ChunkReader& reader)
{
    const std::uint16_t tag = reader.readU16();
    if (tag == kTagNbt)
    {
        auto client = makeChunkPart<ChunkClientData>();
        // Set before the document is read, so a word the NBT reader does not touch keeps bit 30,
        // the stale mark, unlike the constructor's default.
        std::fill(std::begin(client->visibility), std::end(client->visibility), 0x7FFFFFFFu);
        record.clientData = client;
        ChunkNbtReader::readSections(reader, record.sections, client->visibility);
        return;
    }
    if (!hasSectionList(tag))
        return;

    readSectionList(record.sections, reader);
    auto client = makeChunkPart<ChunkClientData>();
    record.clientData = client;
    for (std::uint32_t& word : client->visibility)
        word = reader.readU32() & 0x7FFFFFFF;
    // Tags 1 and 2 end here: the new client data keeps its empty updates and zero heights, and the
    // record's light pointers stay as they were.
    if (tag != kTagWritten)
        return;

    readUpdateRecords(*client, reader);
    reader.read(client->heights, sizeof client->heights);
    readLightGroup(record.blockLight1, reader);
    readLightGroup(record.blockLight2, reader);
    readLightGroup(record.blockLight3, reader);
    readLightGroup(record.skyLight, reader);
}

void ChunkSerializer::writeClientChunk(const RawChunkClient& record, ChunkOutputBuffer& buffer)
{
    // Written in place of absent client data, which the layout cannot leave out. Such a record
    // reads back with client data present and isDefault() true.
    static const ChunkClientData s_defaults;
    const ChunkClientData& client = record.clientData ? *record.clientData : s_defaults;

    buffer.appendU16(kTagWritten);
    writeSectionList(record.sections, buffer);
    for (const std::uint32_t word : client.visibility)
        buffer.appendU32(word);
    buffer.appendU32(static_cast<std::uint32_t>(client.updates.size()));
    for (const UpdateRecord& update : client.updates)
    {
        buffer.appendU16(static_cast<std::uint16_t>(update.y << 8 | (update.x & 0x0F) << 4 | (update.z & 0x0F)));
        for (const std::int32_t value : update.values)
            buffer.appendU16(static_cast<std::uint16_t>(value));
    }
    buffer.append(client.heights, sizeof client.heights);
    // The order is the format's, not that of the members of RawChunkClient, where sky light comes
    // before the block light.
    writeLightGroup(record.blockLight1, buffer);
    writeLightGroup(record.blockLight2, buffer);
    writeLightGroup(record.blockLight3, buffer);
    writeLightGroup(record.skyLight, buffer);
}
}
