#pragma once

#include <cstdint>
#include <string>

namespace QUADRON
{
// A version-4 identifier of 128 bits, high word first, in RFC 4122's variant.
class UUID
{
public:
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    // Four draws of the C library's generator, each cut to 15 bits as on the game's first
    // platform, laid out as little-endian words, then the version and variant marks: only about
    // 60 bits vary.
    static UUID randomUUID();

    // Lowercase 8-4-4-4-12 hexadecimal groups, 36 characters.
    std::string toString() const;
};
}
