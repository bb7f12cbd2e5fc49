#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ZEPH
{
// The SHA-1 digest of FIPS 180, computed incrementally and given as text; the crash report
// puts it beside the stack text it covers.
class Sha1Digest
{
public:
    Sha1Digest();

    void update(const void* data, std::size_t length);
    void update(std::string_view bytes);
    // The digest of every byte given since construction or the last final, as 40 lowercase
    // hexadecimal digits; the object then starts afresh.
    String final();

private:
    void reset();

    std::uint32_t m_state[5];
    std::uint8_t m_buffer[64];
    std::size_t m_nBuffered = 0;
    std::uint64_t m_nBlocks = 0;
};

namespace Sha1Rounds
{
// The compression function over count 64-byte blocks. The portable form runs everywhere; the
// hardware form uses the processor's SHA instructions and may run only where available.
void compressPortable(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count);
void compressHardware(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t count);
bool hardwareAvailable();
}
}
