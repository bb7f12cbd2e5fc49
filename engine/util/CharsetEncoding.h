#pragma once

#include <cstdint>

namespace ZEPH
{
// The GBK double-byte code table and the conversion of GBK text to UTF-8.
class CharsetEncoding
{
public:
    // Builds the code table from the packed code list once; later calls return at once.
    static void load();

    // Writes the UTF-8 form of the GBK bytes and a terminating zero into output, which must hold
    // length + (length + 1) / 2 + 1 bytes; outLength excludes the zero. A pair without a
    // character, and a lead byte at the end, vanish. Builds the table when it is not built yet.
    static void gbkToUtf8(const char* source, std::uint32_t length, char* output, std::uint32_t& outLength);

    // The code point of a double-byte code (0x8000..0xFFFF); 0 when the code has no character.
    static std::uint16_t getCodePoint(std::uint16_t code);
};

// The engine's names for the same service.
inline void loadDoubleByteTables()
{
    CharsetEncoding::load();
}

inline void doubleByteToUtf8(const char* source, std::uint32_t length, char* output, std::uint32_t& outLength)
{
    CharsetEncoding::gbkToUtf8(source, length, output, outLength);
}
}
