#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// The engine's abstract byte stream: raw reads and writes, big-endian typed integers, strings
// with a 16-bit length, line reading, skipping and seeking. The byte layout is described in
// DataStream.cpp.
class DataStream : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum AccessMode : std::uint16_t
    {
        READ = 1,
        WRITE = 2,
    };

    explicit DataStream(std::uint16_t access = READ);
    DataStream(const String& name, std::uint16_t access = READ);
    virtual ~DataStream() = default;

    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    const String& getName() const { return m_strName; }
    // The length as known at construction; 0 when unknown.
    std::uint64_t size() const { return m_nSize; }

    virtual bool isReadable() const;
    virtual bool isWritable() const;

    // Both answer the bytes that actually moved.
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    virtual std::size_t write(const void* buffer, std::size_t count);

    // A short read leaves the missing low-order bytes zero and is reported in the log.
    virtual std::uint8_t readUInt8();
    virtual std::uint16_t readUInt16();
    virtual std::uint32_t readUInt32();
    virtual std::uint64_t readUInt64();
    // A negative count is refused: nothing is read and 0 is answered.
    virtual std::size_t readBytes(void* buffer, std::int32_t count);

    // Each answers true only when every byte of the value was written.
    virtual bool writeUInt8(std::uint8_t value);
    virtual bool writeUInt16(std::uint16_t value);
    virtual bool writeUInt32(std::uint32_t value);
    virtual bool writeUInt64(std::uint64_t value);
    virtual std::size_t writeBytes(const void* buffer, std::int32_t count);

    // Reads at most maxCount characters of one line into buffer (which holds maxCount + 1
    // bytes and always ends with a zero); the delimiter is consumed, not stored, and a carriage
    // return before a newline delimiter is dropped. A null buffer counts and consumes only.
    virtual std::size_t readLine(char* buffer, std::size_t maxCount, const String& delimiters = "\n");
    virtual String readLineString(bool trim = true);
    // A string is a 16-bit little-endian length and that many bytes; it holds only bytes read.
    virtual String readString();
    // The whole stream from its start; as many bytes as could be read, at most size().
    virtual String readAllAsString();
    // Refuses (false, nothing written) a text longer than 65535 bytes.
    virtual bool writeString(const String& text);
    virtual std::size_t skipLine(const String& delimiters = "\n");

    // Positions outside the stream are refused: false, the position unchanged, an error logged.
    virtual bool skip(std::int32_t count) = 0;
    virtual bool seek(std::uint64_t position) = 0;
    virtual std::uint64_t tell() = 0;
    virtual bool eof() const = 0;
    virtual void close() = 0;

protected:
    static constexpr std::size_t kLineChunk = 127;

    String m_strName;
    std::uint64_t m_nSize = 0;
    std::uint16_t m_nAccess = 0;

private:
    template <typename T>
    T readBigEndian();
    template <typename T>
    bool writeBigEndian(T value);
};
}
