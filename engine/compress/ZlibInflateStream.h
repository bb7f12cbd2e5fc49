#pragma once

#include "engine/compress/ZlibStream.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// Expands one zlib stream (region-file chunk data) held in a private copy of its input.
class ZlibInflateStream
{
public:
    ZlibInflateStream(const void* data, std::size_t length, int windowBits = 0);

    // Expands everything into out. Answers the expanded length, -1 when nothing came out, or -2
    // for corrupt input or input that ends before the stream does; out then keeps what was
    // expanded before the error.
    std::int64_t readAll(String& out);

private:
    using Bytes = std::vector<std::uint8_t, SA<std::uint8_t>>;

    bool expandChunk();

    bool m_bEnded = false;
    Bytes m_input;
    std::size_t m_nInputFed = 0;
    // Written by zlib before it is read: left unfilled, since zeroing it cost more than most inputs' expansion.
    std::unique_ptr<std::uint8_t[]> m_output;
    std::size_t m_nOutputRead = 0;
    std::size_t m_nOutputEnd = 0;
    ZlibStream m_zlib;
    std::int64_t m_nStatus = 0;
};
}
