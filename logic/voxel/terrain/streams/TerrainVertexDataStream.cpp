// "terrain.vert", the per-vertex data of a terrain's mesh blocks. BE int32: a signed 32-bit
// integer, big-endian.
//
//   offset  size  field
//   0       1     version, 0 (the only one)
//   1       4     N (BE int32), number of block records; 0 or less: nothing more is read
//   5       ...   N block records, in ascending position order (x, then y, then z):
//     0     12    x, y, z (BE int32 each), the mesh block's position in blocks
//     12    4     M (BE int32), number of records; a negative one is refused
//     16    M*20  the records (TerrainVertexDataInfo.h) as they lie in memory, each read and
//                 written as four pieces of 8, 4, 4 and 4 bytes (a little-endian 64-bit word,
//                 a little-endian 32-bit word, two groups of four bytes)
//
// Data running past the end of the file is refused.
#include "logic/voxel/terrain/streams/TerrainVertexDataStream.h"

#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"
#include "logic/voxel/streams/VoxelFileUtility.h"
#include "logic/voxel/terrain/streams/TerrainStreamReader.h"

#include <cstring>

namespace QUADRON
{
namespace
{
constexpr std::uint8_t FileVersion = 0;
constexpr std::size_t RecordPieces[] = {8, 4, 4, 4};
static_assert(8 + 4 + 4 + 4 == sizeof(TerrainVertexDataInfo));
}

bool TerrainVertexStreamAlgorithmV1::read(Blocks& blocks)
{
    TerrainStreamReader reader(m_stream);
    std::int32_t count = 0;
    bool ok = reader.readI32(count);
    for (std::int32_t i = 0; ok && i < count; ++i)
    {
        ZEPH::Vector3i position;
        std::int32_t records = 0;
        ok = reader.readI32(position.x) && reader.readI32(position.y) && reader.readI32(position.z) &&
             reader.readCount(records, sizeof(TerrainVertexDataInfo), "the record count M");
        if (!ok)
            break;
        std::vector<TerrainVertexDataInfo>& list = blocks[position];
        list.resize(static_cast<std::size_t>(records));
        std::vector<std::uint8_t> piece;
        for (TerrainVertexDataInfo& record : list)
        {
            auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
            for (std::size_t size : RecordPieces)
            {
                ok = ok && reader.readRaw(piece, static_cast<std::int32_t>(size), "a record");
                if (ok)
                    std::memcpy(bytes, piece.data(), size);
                bytes += size;
            }
        }
    }
    m_strFailure = reader.failure();
    return ok;
}

bool TerrainVertexStreamAlgorithmV1::write(const Blocks& blocks)
{
    bool written = m_stream.writeUInt8(FileVersion) && m_stream.writeUInt32(static_cast<std::uint32_t>(blocks.size()));
    for (auto it = blocks.begin(); written && it != blocks.end(); ++it)
    {
        written = m_stream.writeUInt32(static_cast<std::uint32_t>(it->first.x)) &&
                  m_stream.writeUInt32(static_cast<std::uint32_t>(it->first.y)) &&
                  m_stream.writeUInt32(static_cast<std::uint32_t>(it->first.z)) &&
                  m_stream.writeUInt32(static_cast<std::uint32_t>(it->second.size()));
        for (const TerrainVertexDataInfo& record : it->second)
        {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
            for (std::size_t size : RecordPieces)
            {
                written = written && m_stream.write(bytes, size) == size;
                bytes += size;
            }
        }
    }
    return written;
}

bool TerrainVertexDataStream::readData(Blocks& blocks)
{
    std::unique_ptr<ZEPH::DataStream> stream = open_game_file(m_strPath);
    return stream != nullptr && readData(blocks, *stream);
}

bool TerrainVertexDataStream::readData(Blocks& blocks, ZEPH::DataStream& stream)
{
    std::uint8_t version = 0;
    if (stream.read(&version, 1) != 1 || version != FileVersion)
    {
        ZEPH_LOG_ERROR("TerrainVertexDataStream::readData refused %s: %s", m_strPath.c_str(),
                       stream.size() == 0 ? "no version byte" : "the version is above 0");
        return false;
    }
    Blocks read = blocks;
    TerrainVertexStreamAlgorithmV1 algorithm(stream);
    if (!algorithm.read(read))
    {
        ZEPH_LOG_ERROR("TerrainVertexDataStream::readData refused %s: %s", m_strPath.c_str(), algorithm.failure().c_str());
        return false;
    }
    blocks = std::move(read);
    stream.close();
    return true;
}

bool TerrainVertexDataStream::writeData(const Blocks& blocks)
{
    const bool written = write_data_file(
        m_strPath, [&](ZEPH::DataStream& stream) { return TerrainVertexStreamAlgorithmV1(stream).write(blocks); });
    if (!written)
        ZEPH_LOG_ERROR("TerrainVertexDataStream::writeData write failed: %s", m_strPath.c_str());
    return written;
}
}
