/*
 * Turns hull records into versioned bytes and back, and moves those bytes to and from files. A
 * read fetches the whole file from disk or the archives, then decode lets the first byte choose
 * the algorithm that parses the rest through the bounded reader. A write encodes the whole record
 * in memory before the file is touched. Byte order is mixed: volume and counts are big endian,
 * while the components of centre and points are little endian, so reader and writer calls must
 * stay paired.
 */
#include "logic/csg/PartCollisionStream.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "logic/world/FileWithFolders.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <vector>

namespace QUADRON
{
namespace
{
// Three 4-byte floats.
constexpr std::size_t PointBytes = 12;

// Building the value from shifts gives the same result on any host byte order: 00 00 01 02 is 258.
// Each byte is widened first, since a plain uint8_t would be promoted to a signed int before the
// shift by 24.
std::uint32_t fromBigEndian(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

std::uint32_t fromLittleEndian(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
           (std::uint32_t{bytes[3]} << 24);
}

// Hulls after the volume (and centre): every count is checked against the bytes left before
// anything is allocated for it.
bool readHulls(CollisionByteReader& reader, std::vector<std::vector<ZEPH::Vector3>>& hulls)
{
    std::uint32_t hullCount = 0;
    // Each hull needs at least the 4 bytes of its own point count, so 40 bytes left allow at most
    // 10 hulls. Dividing the bytes left avoids a product that could wrap.
    if (!reader.readBigEndian32(hullCount) || hullCount > reader.left() / 4)
        return false;
    std::vector<std::vector<ZEPH::Vector3>> read(hullCount);
    for (std::vector<ZEPH::Vector3>& hull : read)
    {
        std::uint32_t pointCount = 0;
        if (!reader.readBigEndian32(pointCount) || pointCount > reader.left() / PointBytes)
            return false;
        hull.resize(pointCount);
        // The check above guarantees 12 bytes for each point, so the result of these reads needs
        // no test.
        for (ZEPH::Vector3& point : hull)
            reader.readLittleEndianVector(point);
    }
    // The caller's hulls are replaced only once the whole list has been read.
    hulls = std::move(read);
    return true;
}

// Must mirror readHulls: the hull count, then for each hull its point count followed by its
// points.
void writeHulls(CollisionByteWriter& writer, const std::vector<std::vector<ZEPH::Vector3>>& hulls)
{
    writer.writeBigEndian32(static_cast<std::uint32_t>(hulls.size()));
    for (const std::vector<ZEPH::Vector3>& hull : hulls)
    {
        writer.writeBigEndian32(static_cast<std::uint32_t>(hull.size()));
        for (const ZEPH::Vector3& point : hull)
            writer.writeLittleEndianVector(point);
    }
}

bool readWholeFile(const ZEPH::String& path, std::string& bytes)
{
    // Binary mode matters on Windows, where text mode would change line-end bytes inside the
    // floats.
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The packed archives hold the file under its path with the root path removed.
bool readFromArchives(const ZEPH::String& path, std::string& bytes)
{
    const ZEPH::FileResourceManager* resources = ZEPH::FileResourceManager::Instance();
    if (resources == nullptr)
        return false;
    std::unique_ptr<ZEPH::DataStream> stream = resources->openResource(resources->stripRootPrefix(path, false));
    // The size is tested before the buffer is allocated, because the limit in readCollisionFile
    // covers only files on disk.
    if (!stream || stream->size() > MaxCollisionFileSize)
        return false;
    bytes.resize(static_cast<std::size_t>(stream->size()));
    // Shrinks the buffer to the bytes actually delivered, so a short read reaches decode as
    // truncated data and not as zero padding.
    bytes.resize(stream->read(bytes.data(), bytes.size()));
    return true;
}
}

bool CollisionByteReader::readByte(std::uint8_t& value)
{
    if (m_left < 1)
        return false;
    value = *m_data++;
    --m_left;
    return true;
}

bool CollisionByteReader::readBigEndian32(std::uint32_t& value)
{
    if (m_left < 4)
        return false;
    value = fromBigEndian(m_data);
    m_data += 4;
    m_left -= 4;
    return true;
}

bool CollisionByteReader::readBigEndianFloat(float& value)
{
    std::uint32_t bits = 0;
    if (!readBigEndian32(bits))
        return false;
    // Copies the bit pattern unchanged; a numeric conversion would turn the bits into a different
    // value.
    value = std::bit_cast<float>(bits);
    return true;
}

bool CollisionByteReader::readLittleEndianVector(ZEPH::Vector3& value)
{
    // Testing all 12 bytes at once means a failed read changes neither the vector nor the
    // position.
    if (m_left < PointBytes)
        return false;
    value.x = std::bit_cast<float>(fromLittleEndian(m_data));
    value.y = std::bit_cast<float>(fromLittleEndian(m_data + 4));
    value.z = std::bit_cast<float>(fromLittleEndian(m_data + 8));
    m_data += PointBytes;
    m_left -= PointBytes;
    return true;
}

bool CollisionByteReader::readLittleEndian32(std::uint32_t& value)
{
    if (m_left < 4)
        return false;
    value = fromLittleEndian(m_data);
    m_data += 4;
    m_left -= 4;
    return true;
}

bool CollisionByteReader::readBigEndianVector(ZEPH::Vector3& value)
{
    if (m_left < PointBytes)
        return false;
    // These calls advance the position themselves, so nothing is subtracted here, and after the
    // check above none of them can fail.
    readBigEndianFloat(value.x);
    readBigEndianFloat(value.y);
    readBigEndianFloat(value.z);
    return true;
}

void CollisionByteWriter::writeBigEndian32(std::uint32_t value)
{
    // The highest byte goes first: 258 is written as 0, 0, 1, 2. The counter must be signed for
    // the loop to end below 0.
    for (int shift = 24; shift >= 0; shift -= 8)
        writeByte(static_cast<std::uint8_t>(value >> shift));
}

void CollisionByteWriter::writeBigEndianFloat(float value) { writeBigEndian32(std::bit_cast<std::uint32_t>(value)); }

void CollisionByteWriter::writeLittleEndian32(std::uint32_t value)
{
    // The lowest byte goes first: 258 is written as 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8)
        writeByte(static_cast<std::uint8_t>(value >> shift));
}

void CollisionByteWriter::writeLittleEndianVector(const ZEPH::Vector3& value)
{
    for (const float component : {value.x, value.y, value.z})
        writeLittleEndian32(std::bit_cast<std::uint32_t>(component));
}

void CollisionByteWriter::writeBigEndianVector(const ZEPH::Vector3& value)
{
    for (const float component : {value.x, value.y, value.z})
        writeBigEndianFloat(component);
}

bool StreamAlgorithmV1::read(CollisionByteReader& reader, HullShapeData& record)
{
    // Parsing into a local record keeps the caller's intact on failure. On success the whole
    // record is replaced, so its earlier centre does not survive, although this version stores
    // none.
    HullShapeData read;
    if (!reader.readBigEndianFloat(read.volume) || !readHulls(reader, read.hulls))
        return false;
    record = std::move(read);
    return true;
}

void StreamAlgorithmV1::write(CollisionByteWriter& writer, const HullShapeData& record)
{
    writer.writeBigEndianFloat(record.volume);
    writeHulls(writer, record.hulls);
}

bool StreamAlgorithmV2::read(CollisionByteReader& reader, HullShapeData& record)
{
    HullShapeData read;
    // The centre sits between volume and hulls; the order must match the write below, as the
    // fields carry no tags.
    if (!reader.readBigEndianFloat(read.volume) || !reader.readLittleEndianVector(read.centre) ||
        !readHulls(reader, read.hulls))
        return false;
    record = std::move(read);
    return true;
}

void StreamAlgorithmV2::write(CollisionByteWriter& writer, const HullShapeData& record)
{
    writer.writeBigEndianFloat(record.volume);
    writer.writeLittleEndianVector(record.centre);
    writeHulls(writer, record.hulls);
}

bool PartCollisionDataStream::decode(const std::uint8_t* data, std::size_t size, HullShapeData& record)
{
    CollisionByteReader reader(data, size);
    std::uint8_t version = 0;
    if (!reader.readByte(version))
        return false;
    // The stored byte is one less than the number in the class name: 0 selects V1 and 1 selects
    // V2.
    if (version == 0)
        return StreamAlgorithmV1().read(reader, record);
    if (version == 1)
        return StreamAlgorithmV2().read(reader, record);
    return false;
}

std::string PartCollisionDataStream::encode(const HullShapeData& record)
{
    CollisionByteWriter writer;
    // Must stay the value decode maps to StreamAlgorithmV2. With no hulls the result is 1 + 4 + 12
    // + 4 = 21 bytes; one hull of 4 points adds 4 + 48, making 73.
    writer.writeByte(1);
    StreamAlgorithmV2().write(writer, record);
    return writer.bytes();
}

bool readCollisionFile(const ZEPH::String& path, std::string& bytes)
{
    std::uint64_t size = 0;
    const bool onDisk = ZEPH::PathUtil::IsFileExist(path);
    // The limit is 64 * 1048576 = 67108864 bytes, and a file of exactly that size is still read.
    if (onDisk && ZEPH::PathUtil::GetFileSize(path, size) && size > MaxCollisionFileSize)
    {
        ZEPH_LOG_ERROR("collision file %s is larger than %zu bytes", path.c_str(), MaxCollisionFileSize);
        return false;
    }
    // A file on disk hides the archived one even when reading it fails; the archives are asked
    // only if the path does not exist.
    return onDisk ? readWholeFile(path, bytes) : readFromArchives(path, bytes);
}

bool writeCollisionFile(const ZEPH::String& path, const std::string& bytes)
{
    if (writeFileWithFolders(path, bytes))
        return true;
    ZEPH_LOG_ERROR("could not write the collision file %s", path.c_str());
    return false;
}

bool PartCollisionDataStream::readData(HullShapeData& record)
{
    std::string bytes;
    if (!readCollisionFile(m_strPath, bytes))
        return false;
    // An empty file also ends here, since decode cannot read its version byte.
    if (!decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), record))
    {
        ZEPH_LOG_ERROR("part collision file %s is truncated or of an unknown version", m_strPath.c_str());
        return false;
    }
    return true;
}

bool PartCollisionDataStream::writeData(const HullShapeData& record)
{
    return writeCollisionFile(m_strPath, encode(record));
}
}
