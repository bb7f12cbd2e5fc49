/*
 * Turns one mesh's collision record into the bytes of its file and back. readData loads the file,
 * decode checks the leading version byte and the algorithm parses the body; writeData takes the
 * opposite path through encode. Parsing fills a local record that is moved to the caller at the
 * very end, so a failure at any step costs the caller nothing. Nothing in the bytes marks a field,
 * so read and write must keep the same fields, order and byte orders.
 */
#include "logic/csg/MeshPartCollisionStream.h"

#include "engine/log/Log.h"

namespace QUADRON
{
namespace
{
constexpr std::size_t VertexBytes = 12;
constexpr std::size_t IndexBytes = 4;

// A count that is zero or less gives no entries; one larger than the bytes left can hold is bad.
bool readCount(CollisionByteReader& reader, std::size_t entryBytes, std::size_t& count)
{
    // The count is stored as 32 raw bits and judged as signed: 0xFFFFFFFF is -1 and so gives an
    // empty list, not four billion entries.
    std::uint32_t raw = 0;
    if (!reader.readBigEndian32(raw))
        return false;
    const std::int32_t value = static_cast<std::int32_t>(raw);
    count = value > 0 ? static_cast<std::size_t>(value) : 0;
    // Dividing the bytes left cannot overflow as count * entryBytes could. With 100 bytes left, 8
    // vertices pass (100 / 12 = 8) and 9 fail. This runs before the caller's resize, so a damaged
    // count cannot ask for a huge list.
    return count <= reader.left() / entryBytes;
}
}

bool MeshPartStreamAlgorithmV1::read(CollisionByteReader& reader, CollisionInfo& record)
{
    CollisionInfo read;
    std::size_t count = 0;
    if (!reader.readBigEndianFloat(read.reserved) || !reader.readLittleEndianVector(read.boxVMin) ||
        !reader.readLittleEndianVector(read.boxVMax) || !readCount(reader, VertexBytes, count))
        return false;
    read.vertices.resize(count);
    // readCount has already shown that these bytes are present, so the results of the single reads
    // are not looked at.
    for (ZEPH::Vector3& vertex : read.vertices)
        reader.readBigEndianVector(vertex);
    if (!readCount(reader, IndexBytes, count))
        return false;
    read.indices.resize(count);
    for (std::int32_t& index : read.indices)
    {
        std::uint32_t raw = 0;
        reader.readLittleEndian32(raw);
        index = static_cast<std::int32_t>(raw);
        // Indices reach the physics library unchecked: one past the vertices would read past them.
        if (index < 0 || static_cast<std::size_t>(index) >= read.vertices.size())
            return false;
    }
    read.loaded = true;
    record = std::move(read);
    return true;
}

void MeshPartStreamAlgorithmV1::write(CollisionByteWriter& writer, const CollisionInfo& record)
{
    writer.writeBigEndianFloat(record.reserved);
    writer.writeLittleEndianVector(record.boxVMin);
    writer.writeLittleEndianVector(record.boxVMax);
    writer.writeBigEndian32(static_cast<std::uint32_t>(record.vertices.size()));
    for (const ZEPH::Vector3& vertex : record.vertices)
        writer.writeBigEndianVector(vertex);
    writer.writeBigEndian32(static_cast<std::uint32_t>(record.indices.size()));
    for (const std::int32_t index : record.indices)
        writer.writeLittleEndian32(static_cast<std::uint32_t>(index));
}

bool MeshPartCollisionDataStream::decode(const std::uint8_t* data, std::size_t size, CollisionInfo& record)
{
    CollisionByteReader reader(data, size);
    std::uint8_t version = 0;
    if (!reader.readByte(version) || version != 0)
        return false;
    return MeshPartStreamAlgorithmV1().read(reader, record);
}

std::string MeshPartCollisionDataStream::encode(const CollisionInfo& record)
{
    CollisionByteWriter writer;
    writer.writeByte(0);
    MeshPartStreamAlgorithmV1().write(writer, record);
    return writer.bytes();
}

bool MeshPartCollisionDataStream::readData(CollisionInfo& record)
{
    std::string bytes;
    if (!readCollisionFile(m_strPath, bytes))
        return false;
    if (!decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), record))
    {
        ZEPH_LOG_ERROR("mesh part collision file %s is truncated, inconsistent or of an unknown version",
                       m_strPath.c_str());
        return false;
    }
    return true;
}

bool MeshPartCollisionDataStream::writeData(const CollisionInfo& record)
{
    return writeCollisionFile(m_strPath, encode(record));
}
}
