#pragma once

#include "engine/stream/DataStream.h"

namespace ZEPH
{
// A data stream over one block of memory; it never grows. With freeOnClose the block belongs to
// the stream and goes back to the engine allocator on close.
class MemoryDataStream : public DataStream
{
public:
    MemoryDataStream(const String& name, void* data, std::size_t size, bool freeOnClose = false,
                     bool readOnly = false);
    MemoryDataStream(void* data, std::size_t size, bool freeOnClose = false, bool readOnly = false);
    // Allocates size bytes (contents undefined) from the engine allocator.
    explicit MemoryDataStream(std::size_t size, bool freeOnClose = true, bool readOnly = false);
    // Copies source from its current position: up to source.size() bytes, as many as it gives.
    explicit MemoryDataStream(DataStream& source, bool freeOnClose = true, bool readOnly = false);
    ~MemoryDataStream() override;

    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    std::size_t readLine(char* buffer, std::size_t maxCount, const String& delimiters = "\n") override;
    std::size_t skipLine(const String& delimiters = "\n") override;
    bool skip(std::int32_t count) override;
    bool seek(std::uint64_t position) override;
    std::uint64_t tell() override;
    bool eof() const override;
    // After a close that freed the block the stream is empty: reads answer 0.
    void close() override;

    std::uint8_t* currentData() const;

private:
    void allocateBlock(std::size_t size);
    std::size_t remaining() const;

    std::uint8_t* m_pStart = nullptr;
    std::uint8_t* m_pPos = nullptr;
    std::uint8_t* m_pEnd = nullptr;
    bool m_bFreeOnClose = false;
};
}
