// "part.batch": one map's part batches by name. BE = big-endian (swapped by this codec); a
// string is a 16-bit little-endian length and that many bytes, no terminator.
//
//   version      uint8      0; any other is refused
//   batchCount   int32 BE   zero or less: no batches
//   per batch, in ascending name order:
//     name         string
//     vertexCount  int32 BE
//     vertices     vertexCount x 28 bytes:
//                    position x, y, z   3 x float32 BE
//                    u, v               2 x float32 BE
//                    normal             4 x uint8: (c + 1) x 127.5 per axis, texture index
//                    colour             4 x uint8: R, G, B, A
//     indexCount   int32 BE
//     indices      indexCount x uint16 BE, a triangle list into this batch's vertices
//     boundsMin    3 x float32 BE
//     boundsMax    3 x float32 BE (a box never set holds its sentinels, read back as valid)
//
// The transform and dirty flag are not stored: a batch read has the identity and is clean.
#include "logic/world/StaticBatchStream.h"

#include "engine/log/Log.h"
#include "engine/stream/MemoryDataStream.h"
#include "logic/voxel/terrain/streams/TerrainStreamReader.h"
#include "logic/world/StaticBatchFile.h"

namespace QUADRON
{
namespace
{
constexpr std::uint8_t PartBatchVersion = 0;
// Position and uv, the big-endian words of a vertex.
constexpr std::size_t VertexWords = 5;

bool readRecord(TerrainStreamReader& reader, ZEPH::String& name, StaticBatchData& batch)
{
    std::int32_t count = 0;
    if (!readBatchText(reader, name, "a batch name") || !reader.readCount(count, sizeof(StaticBatchVertex), "a batch's vertices") ||
        !reader.readRaw(batch.vertices, count, "a batch's vertices"))
        return false;
    for (StaticBatchVertex& vertex : batch.vertices)
        swapWords(vertex.position, VertexWords);
    if (!reader.readCount(count, 2, "a batch's indices") || !reader.readRaw(batch.indices, count, "a batch's indices"))
        return false;
    for (std::uint16_t& index : batch.indices)
        index = __builtin_bswap16(index);
    return readBatchBox(reader, batch.bounds);
}

bool indicesFit(const std::vector<std::uint16_t>& indices, std::size_t vertexCount)
{
    for (const std::uint16_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}
}

bool StaticBatchStreamAlgorithmV1::read(TerrainStreamReader& reader, StaticBatchTable& table)
{
    std::int32_t batchCount = 0;
    if (!reader.readI32(batchCount))
        return true;
    bool whole = true;
    for (std::int32_t i = 0; i < batchCount; ++i)
    {
        ZEPH::String name;
        StaticBatchData batch;
        if (!readRecord(reader, name, batch))
        {
            ZEPH_LOG_ERROR("StaticBatchStream: batch %d of %d refused: %s", i, batchCount, reader.failure().c_str());
            return false;
        }
        // The renderer draws with these indices unchecked.
        if (!indicesFit(batch.indices, batch.vertices.size()))
        {
            ZEPH_LOG_ERROR("StaticBatchStream: batch \"%s\" dropped: an index is past its %zu vertices", name.c_str(),
                           batch.vertices.size());
            whole = false;
            continue;
        }
        table[name] = std::move(batch);
    }
    return whole;
}

void StaticBatchStreamAlgorithmV1::write(StaticBatchFileWriter& writer, const StaticBatchTable& table)
{
    writer.count(table.size());
    for (const auto& [name, batch] : table)
    {
        writer.text(name);
        writer.count(batch.vertices.size());
        for (const StaticBatchVertex& vertex : batch.vertices)
        {
            for (const float value : vertex.position)
                writer.bigEndian(value);
            for (const float value : vertex.uv)
                writer.bigEndian(value);
            writer.raw(vertex.normal, 4);
            writer.raw(vertex.colour, 4);
        }
        writer.count(batch.indices.size());
        for (const std::uint16_t index : batch.indices)
        {
            const std::uint16_t swapped = __builtin_bswap16(index);
            writer.raw(&swapped, 2);
        }
        writer.box(batch.bounds);
    }
}

bool StaticBatchStream::decode(const std::uint8_t* data, std::size_t size, StaticBatchTable& table)
{
    ZEPH::MemoryDataStream stream(const_cast<std::uint8_t*>(data), size, false, true);
    return decode(stream, table);
}

bool StaticBatchStream::decode(ZEPH::DataStream& stream, StaticBatchTable& table)
{
    TerrainStreamReader reader(stream);
    std::uint8_t version = 0;
    if (!reader.readU8(version))
        return true;
    if (version != PartBatchVersion)
    {
        ZEPH_LOG_ERROR("StaticBatchStream::readData cannot find version:%d ", version);
        return false;
    }
    return StaticBatchStreamAlgorithmV1().read(reader, table);
}

std::string StaticBatchStream::encode(const StaticBatchTable& table)
{
    StaticBatchFileWriter writer;
    writer.byte(PartBatchVersion);
    StaticBatchStreamAlgorithmV1().write(writer, table);
    return std::move(writer.bytes());
}

bool StaticBatchStream::readData(StaticBatchTable& table)
{
    const std::unique_ptr<ZEPH::DataStream> stream = openStaticBatchFile(m_strPath, m_strGameRoot);
    return stream != nullptr && decode(*stream, table);
}

bool StaticBatchStream::writeData(const StaticBatchTable& table)
{
    return writeStaticBatchFile(m_strPath, encode(table));
}
}
