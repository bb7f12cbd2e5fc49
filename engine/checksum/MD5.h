#pragma once

#include "engine/memory/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>

namespace ZEPH
{
// The MD5 message digest of RFC 1321, computed incrementally.
class MD5
{
public:
    using Digest = std::array<std::uint8_t, 16>;

    MD5();
    // Hashes the stream to its end; a stream that has already failed hashes nothing.
    explicit MD5(std::istream& stream);
    explicit MD5(const String& text);
    MD5(const void* data, std::size_t length);

    void update(const void* data, std::size_t length);
    // The digest of everything hashed so far; hashing may go on afterwards.
    const Digest& digest();
    // The digest as 32 lowercase hexadecimal characters.
    String hexdigest();

private:
    void transform(const std::uint8_t* blocks, std::size_t count);

    std::uint32_t m_state[4];
    std::uint64_t m_nBits = 0;
    std::uint8_t m_block[64];
    Digest m_digest{};
    bool m_bFinalized = false;
};

// Lowercase hexadecimal text of a byte range, two digits a byte.
String toHexString(const void* data, std::size_t length);
}
