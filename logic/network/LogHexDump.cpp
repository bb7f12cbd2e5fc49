/*
 * Turns the leading bytes of a buffer into lower-case hex text of bounded length.
 */
#include "logic/network/LogHexDump.h"

#include <algorithm>

namespace QUADRON
{
std::string logHexDump(const unsigned char* bytes, std::uint32_t count, std::size_t maxChars)
{
    static constexpr std::size_t CharsPerByte = 3;
    static constexpr char Digits[] = "0123456789abcdef";
    // The division rounds down: a maxChars of 10 allows 3 bytes, 9 characters.
    const std::size_t shown = std::min<std::size_t>(count, maxChars / CharsPerByte);
    std::string text(shown * CharsPerByte, ' ');
    for (std::size_t i = 0; i < shown; ++i)
    {
        text[i * CharsPerByte + 1] = Digits[bytes[i] >> 4];
        text[i * CharsPerByte + 2] = Digits[bytes[i] & 0x0F];
    }
    return text;
}
}
