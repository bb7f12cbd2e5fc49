/*
 * Builds a random identifier from std::rand, so its values follow the seed and state that
 * generator shares with the rest of the process.
 */
#include "logic/scriptlib/misc/UUID.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace QUADRON
{
UUID UUID::randomUUID()
{
    std::uint8_t bytes[16];
    for (int word = 0; word < 4; ++word)
    {
        const std::uint32_t draw = static_cast<std::uint32_t>(std::rand()) & 0x7FFFu;
        for (int b = 0; b < 4; ++b)
            bytes[word * 4 + b] = static_cast<std::uint8_t>(draw >> (8 * b));
    }
    // Byte 6 is the upper half of the second draw and thus zero before the mark, so it is 0x40
    // each time.
    bytes[6] = static_cast<std::uint8_t>(0x40 | (bytes[6] & 0x0F));
    bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3F));
    UUID uuid;
    for (int b = 0; b < 8; ++b)
    {
        uuid.high = (uuid.high << 8) | bytes[b];
        uuid.low = (uuid.low << 8) | bytes[8 + b];
    }
    return uuid;
}

std::string UUID::toString() const
{
    // 36 characters and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof(text), "%08" PRIx64 "-%04" PRIx64 "-%04" PRIx64 "-%04" PRIx64 "-%012" PRIx64, high >> 32,
                  (high >> 16) & 0xFFFFu, high & 0xFFFFu, low >> 48, low & std::uint64_t(0xFFFFFFFFFFFF));
    return text;
}
}
