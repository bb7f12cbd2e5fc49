#pragma once

#include "engine/memory/String.h"
#include "logic/csg/HullShapeData.h"
#include "engine/stream/DataStreamBase.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace QUADRON
{
// A bounded view of a collision file's bytes: every read checks what is left, so a truncated
// file or a count larger than the data ends the read instead of running past it.
class CollisionByteReader
{
public:
    CollisionByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}
    std::size_t left() const { return m_left; }
    bool readByte(std::uint8_t& value);
    bool readBigEndian32(std::uint32_t& value);
    bool readBigEndianFloat(float& value);
    bool readLittleEndianVector(ZEPH::Vector3& value);
    bool readLittleEndian32(std::uint32_t& value);
    bool readBigEndianVector(ZEPH::Vector3& value);

private:
    const std::uint8_t* m_data;
    std::size_t m_left;
};

class CollisionByteWriter
{
public:
    void writeByte(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void writeBigEndian32(std::uint32_t value);
    void writeBigEndianFloat(float value);
    void writeLittleEndianVector(const ZEPH::Vector3& value);
    void writeLittleEndian32(std::uint32_t value);
    void writeBigEndianVector(const ZEPH::Vector3& value);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The body of one version of the file, behind its version byte.
template <typename Record>
class StreamAlgorithmBase
{
public:
    virtual ~StreamAlgorithmBase() = default;
    // False when the bytes end early or a count does not fit the bytes left; the record is then
    // left as it was.
    virtual bool read(CollisionByteReader& reader, Record& record) = 0;
    virtual void write(CollisionByteWriter& writer, const Record& record) = 0;
};

// Version 0: volume, hulls; no centre.
class StreamAlgorithmV1 : public StreamAlgorithmBase<HullShapeData>
{
public:
    bool read(CollisionByteReader& reader, HullShapeData& record) override;
    void write(CollisionByteWriter& writer, const HullShapeData& record) override;
};

// Version 1: volume, centre, hulls.
class StreamAlgorithmV2 : public StreamAlgorithmBase<HullShapeData>
{
public:
    bool read(CollisionByteReader& reader, HullShapeData& record) override;
    void write(CollisionByteWriter& writer, const HullShapeData& record) override;
};

// Files above this size are refused unread.
inline constexpr std::size_t MaxCollisionFileSize = 64u << 20;

// A collision file's bytes from disk, else, when no file is there, from the game's packed
// archives under its path without the root path. False when neither has it or it is too large.
bool readCollisionFile(const ZEPH::String& path, std::string& bytes);
// Through a temporary file renamed into place, folders made as needed: a crash never leaves a
// truncated file. False with a logged error.
bool writeCollisionFile(const ZEPH::String& path, const std::string& bytes);

// One key's collision file. Reads take the file from disk, else from the game's packed
// archives; writes go through a temporary file renamed into place.
class PartCollisionDataStream : public ::DataStreamBase<HullShapeData>
{
public:
    explicit PartCollisionDataStream(const ZEPH::String& path) : m_strPath(path) {}
    // False with a logged error for a missing, unknown-version, truncated or oversized file.
    bool readData(HullShapeData& record) override;
    // Always version 1; false with a logged error when the file cannot be written.
    bool writeData(const HullShapeData& record) override;

    // The byte form alone, for the reader's callers and tests: the version byte picks the
    // algorithm; a short file or an unknown version leaves the record unchanged.
    static bool decode(const std::uint8_t* data, std::size_t size, HullShapeData& record);
    static std::string encode(const HullShapeData& record);

private:
    ZEPH::String m_strPath;
};
}
