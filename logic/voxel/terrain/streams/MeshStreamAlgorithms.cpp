// "collision.xcs", a terrain's block meshes and merged collision mesh. BE int32: a signed 32-bit
// integer, big-endian; raw: values as they lie in memory, little-endian (a position or normal
// is x, y, z floats, 12 bytes; an index an int32, 4 bytes). Blocks are written in ascending key
// order (x, then y, then z).
//
//   offset  size  field
//   0       1     version, 0 to 4 (3 is written)
//   1       ...   the body of that version
//
// Version 0: N (BE int32; 0 or less: nothing more), then N records:
//   x, y, z (BE int32, the block key); V (BE int32), V x 12 raw positions; I (BE int32),
//   I x 4 raw indices. Sub-mesh 0 only; reading a record empties its normals.
// Version 1: as version 0, each record followed by M (BE int32), M x 12 raw normals.
// Version 2: N (BE int32; 0 or less: nothing more), then N records:
//   x, y, z (BE int32); S (int8, 0 to 4 slots; 0 or less: none); S slots, slot j for
//   sub-mesh j: present (uint8; 0 ends the slot), and when present is not 0: V, V x 12 raw
//   positions; I, I x 4 raw indices; M, M x 12 raw normals.
// Version 3: N and, when N > 0, N records as in version 2; C (BE int32), C x 12 raw collision
//   vertices (world coordinates); D (BE int32), D x 4 raw collision indices. A present byte is
//   written as 1 when the sub-mesh's normals are not empty.
// Version 4, by columns: N (BE int32; 0 or less: no block); N x (BE int32), N y, N z;
//   S (int8); S rows of N present bytes (row j: sub-mesh j of each block); for each block, for
//   each sub-mesh j < S whose present byte is not 0: V, V x (BE float), V y, V z; I, I BE int32
//   indices; M, M x, M y, M z (BE floats). Then C, C x, C y, C z (BE floats); D, D x 4 raw
//   indices (the one little-endian array of the version).
//
// Counts that are negative, S above 4, and data running past the end are refused. Versions 3
// and 4 replace the collision lists only when their count is not 0.
#include "logic/voxel/terrain/streams/MeshStreamAlgorithms.h"

#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"

#include <algorithm>
#include <bit>

namespace QUADRON
{
namespace
{
constexpr std::int8_t SlotCount = 4;
constexpr std::uint64_t VectorBytes = 12;
constexpr std::uint64_t IndexBytes = 4;

bool readBlockKey(TerrainStreamReader& reader, ZEPH::Vector3i& key)
{
    return reader.readI32(key.x) && reader.readI32(key.y) && reader.readI32(key.z);
}

bool readVectors(TerrainStreamReader& reader, std::vector<ZEPH::Vector3>& values, const char* what)
{
    std::int32_t count = 0;
    return reader.readCount(count, VectorBytes, what) && reader.readRaw(values, count, what);
}

bool readIndices(TerrainStreamReader& reader, std::vector<std::int32_t>& values, const char* what)
{
    std::int32_t count = 0;
    return reader.readCount(count, IndexBytes, what) && reader.readRaw(values, count, what);
}

bool readSlotCount(TerrainStreamReader& reader, std::int8_t& slots)
{
    if (!reader.readI8(slots))
        return false;
    return slots <= SlotCount || reader.refuse("the sub-mesh count S", "is above 4");
}

// V positions, I indices, M normals of a present slot.
bool readSubMesh(TerrainStreamReader& reader, TerrainSubMesh& mesh)
{
    return readVectors(reader, mesh.positions, "the position count V") &&
           readIndices(reader, mesh.indices, "the index count I") &&
           readVectors(reader, mesh.normals, "the normal count M");
}

// A count and its data, kept only when the count is not 0.
template <typename T>
bool readCollisionList(TerrainStreamReader& reader, std::vector<T>& list, const char* what)
{
    std::int32_t count = 0;
    if (!reader.readCount(count, sizeof(T), what))
        return false;
    return count == 0 || reader.readRaw(list, count, what);
}

bool writeI32(ZEPH::DataStream& stream, std::int32_t value)
{
    return stream.writeUInt32(static_cast<std::uint32_t>(value));
}

template <typename T>
bool writeList(ZEPH::DataStream& stream, const std::vector<T>& values)
{
    const std::size_t bytes = values.size() * sizeof(T);
    return writeI32(stream, static_cast<std::int32_t>(values.size())) &&
           (bytes == 0 || stream.write(values.data(), bytes) == bytes);
}
}

bool MeshStreamAlgorithmBase::write(const TerrainMeshData&)
{
    ZEPH_LOG_ERROR("TerrainCollisionDataStream::writeData only version 3 is written");
    return false;
}

std::unique_ptr<MeshStreamAlgorithmBase> MeshStreamAlgorithmBase::create(std::uint8_t version, ZEPH::DataStream& stream)
{
    switch (version)
    {
    case 0:
        return std::make_unique<MeshStreamAlgorithmV0>(stream);
    case 1:
        return std::make_unique<MeshStreamAlgorithmV1>(stream);
    case 2:
        return std::make_unique<MeshStreamAlgorithmV2>(stream);
    case 3:
        return std::make_unique<MeshStreamAlgorithmV3>(stream);
    case 4:
        return std::make_unique<MeshStreamAlgorithmV4>(stream);
    default:
        return nullptr;
    }
}

bool MeshStreamAlgorithmV0::readBlocks(TerrainMeshData& entry, bool withNormals)
{
    std::int32_t count = 0;
    if (!m_reader.readI32(count))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        ZEPH::Vector3i key;
        if (!readBlockKey(m_reader, key))
            return false;
        TerrainSubMesh& mesh = entry.blocks[key][0];
        if (!readVectors(m_reader, mesh.positions, "the position count V") ||
            !readIndices(m_reader, mesh.indices, "the index count I"))
            return false;
        mesh.normals.clear();
        if (withNormals && !readVectors(m_reader, mesh.normals, "the normal count M"))
            return false;
    }
    return true;
}

bool MeshStreamAlgorithmV0::read(TerrainMeshData& entry) { return readBlocks(entry, false); }

bool MeshStreamAlgorithmV1::read(TerrainMeshData& entry) { return readBlocks(entry, true); }

bool MeshStreamAlgorithmV2::readBlocks(TerrainMeshData& entry)
{
    std::int32_t count = 0;
    if (!m_reader.readI32(count))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        ZEPH::Vector3i key;
        std::int8_t slots = 0;
        if (!readBlockKey(m_reader, key) || !readSlotCount(m_reader, slots))
            return false;
        TerrainBlockMeshes& meshes = entry.blocks[key];
        for (std::int8_t j = 0; j < slots; ++j)
        {
            std::uint8_t present = 0;
            if (!m_reader.readU8(present) || (present != 0 && !readSubMesh(m_reader, meshes[j])))
                return false;
        }
    }
    return true;
}

bool MeshStreamAlgorithmV2::read(TerrainMeshData& entry) { return readBlocks(entry); }

bool MeshStreamAlgorithmV3::read(TerrainMeshData& entry)
{
    return readBlocks(entry) &&
           readCollisionList(m_reader, entry.collisionVertices, "the collision vertex count C") &&
           readCollisionList(m_reader, entry.collisionIndices, "the collision index count D");
}

bool MeshStreamAlgorithmV3::write(const TerrainMeshData& entry)
{
    bool written = m_stream.writeUInt8(3) && writeI32(m_stream, static_cast<std::int32_t>(entry.blocks.size()));
    for (auto it = entry.blocks.begin(); written && it != entry.blocks.end(); ++it)
    {
        const ZEPH::Vector3i& key = it->first;
        written = writeI32(m_stream, key.x) && writeI32(m_stream, key.y) && writeI32(m_stream, key.z) &&
                  m_stream.writeUInt8(static_cast<std::uint8_t>(SlotCount));
        for (const TerrainSubMesh& mesh : it->second)
        {
            const bool present = !mesh.normals.empty();
            written = written && m_stream.writeUInt8(present ? 1 : 0) &&
                      (!present || (writeList(m_stream, mesh.positions) && writeList(m_stream, mesh.indices) &&
                                    writeList(m_stream, mesh.normals)));
        }
    }
    return written && writeList(m_stream, entry.collisionVertices) && writeList(m_stream, entry.collisionIndices);
}

bool MeshStreamAlgorithmV4::readColumns(std::vector<ZEPH::Vector3>& values, std::int32_t count, const char* what)
{
    if (static_cast<std::uint64_t>(count) * VectorBytes > m_reader.remaining())
        return m_reader.refuse(what, "runs past the end of the file");
    values.resize(static_cast<std::size_t>(count));
    if (count == 0)
        return true;
    constexpr std::size_t Stride = sizeof(ZEPH::Vector3) / sizeof(float);
    static_assert(sizeof(ZEPH::Vector3) == 3 * sizeof(float));
    float* first = &values.data()->x;
    return m_reader.readBigEndianFloats(first, Stride, count, what) &&
           m_reader.readBigEndianFloats(first + 1, Stride, count, what) &&
           m_reader.readBigEndianFloats(first + 2, Stride, count, what);
}

bool MeshStreamAlgorithmV4::read(TerrainMeshData& entry)
{
    std::int32_t count = 0;
    if (!m_reader.readI32(count))
        return false;
    count = std::max(count, 0);
    if (static_cast<std::uint64_t>(count) * 12 > m_reader.remaining())
        return m_reader.refuse("the block count N", "runs past the end of the file");
    std::vector<ZEPH::Vector3i> keys(static_cast<std::size_t>(count));
    for (std::int32_t axis = 0; axis < 3; ++axis)
        for (ZEPH::Vector3i& key : keys)
            if (!m_reader.readI32(axis == 0 ? key.x : axis == 1 ? key.y : key.z))
                return false;
    std::int8_t slots = 0;
    if (!readSlotCount(m_reader, slots))
        return false;
    std::vector<std::uint8_t> present(static_cast<std::size_t>(std::max<std::int8_t>(slots, 0)) * keys.size());
    if (!m_reader.readRaw(present, static_cast<std::int32_t>(present.size()), "the present bytes"))
        return false;
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        TerrainBlockMeshes& meshes = entry.blocks[keys[i]];
        for (std::int8_t j = 0; j < slots; ++j)
        {
            if (present[static_cast<std::size_t>(j) * keys.size() + i] == 0)
                continue;
            TerrainSubMesh& mesh = meshes[j];
            std::int32_t positions = 0, indices = 0, normals = 0;
            if (!m_reader.readCount(positions, VectorBytes, "the position count V") ||
                !readColumns(mesh.positions, positions, "the position count V") ||
                !m_reader.readCount(indices, IndexBytes, "the index count I"))
                return false;
            if (!m_reader.readRaw(mesh.indices, indices, "the index count I"))
                return false;
            for (std::int32_t& index : mesh.indices)
                index = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(index)));
            if (!m_reader.readCount(normals, VectorBytes, "the normal count M") ||
                !readColumns(mesh.normals, normals, "the normal count M"))
                return false;
        }
    }
    std::int32_t vertices = 0;
    if (!m_reader.readCount(vertices, VectorBytes, "the collision vertex count C") ||
        (vertices != 0 && !readColumns(entry.collisionVertices, vertices, "the collision vertex count C")))
        return false;
    return readCollisionList(m_reader, entry.collisionIndices, "the collision index count D");
}
}
