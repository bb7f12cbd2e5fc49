/*
 * Converts text between UTF-8 and UTF-16 and stops at the first malformed sequence. Each
 * conversion clears its output first and appends as it goes, so after a false result the output
 * holds the part converted so far and should not be used. littleEndianToUtf8 assembles code units
 * from bytes and leaves the checking to toUtf8.
 */
#include "logic/scriptlib/misc/Utf16Text.h"

#include <cstdint>

namespace QUADRON
{
namespace
{
bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Expects a valid code point, which toUtf8 ensures by refusing lone surrogates first. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(char32_t codePoint, std::string& utf8)
{
    if (codePoint < 0x80)
    {
        utf8 += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        utf8 += static_cast<char>(0xC0 | (codePoint >> 6));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        utf8 += static_cast<char>(0xF0 | (codePoint >> 18));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
}

bool Utf16Text::fromUtf8(std::string_view utf8, std::u16string& wide)
{
    wide.clear();
    // Enough for any input, since no UTF-8 sequence gives more code units than it has bytes.
    wide.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length;
        char32_t codePoint;
        // The lowest code point that needs this many bytes; anything below it is an overlong form.
        char32_t smallest;
        if (lead < 0x80)
        {
            wide += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        }
        else
        {
            // A continuation byte in lead position, or a lead of 0xF8 and above.
            return false;
        }
        if (i + length > utf8.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if (!isContinuation(next))
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, which is below 0x80 and so refused, although its bits have the right
        // shape.
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        if (codePoint >= 0x10000)
        {
            // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
            // give DE00.
            codePoint -= 0x10000;
            wide += static_cast<char16_t>(0xD800 | (codePoint >> 10));
            wide += static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
        }
        else
        {
            wide += static_cast<char16_t>(codePoint);
        }
        i += length;
    }
    return true;
}

bool Utf16Text::toUtf8(std::u16string_view wide, std::string& utf8)
{
    utf8.clear();
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i)
    {
        const char16_t unit = wide[i];
        // A valid pair is consumed whole below, so a low surrogate met here has no high one before
        // it.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF)
                return false;
            const char32_t codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            appendUtf8(codePoint, utf8);
            ++i;
            continue;
        }
        appendUtf8(unit, utf8);
    }
    return true;
}

bool Utf16Text::littleEndianToUtf8(std::string_view bytes, bool stopAtZero, bool keepOddByte, std::string& utf8)
{
    std::u16string wide;
    wide.reserve(bytes.size() / 2 + 1);
    // For the bytes 41 00 42, keepOddByte gives two units and the text "AB"; without it there is
    // one unit and "A".
    const std::size_t units = keepOddByte ? (bytes.size() + 1) / 2 : bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i)
    {
        const std::uint8_t low = static_cast<std::uint8_t>(bytes[2 * i]);
        const std::uint8_t high = 2 * i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[2 * i + 1]) : 0;
        const char16_t unit = static_cast<char16_t>(low | (high << 8));
        // Tested on the whole unit, because a single zero byte is normal in UTF-16: "A" is 41 00.
        if (unit == 0 && stopAtZero)
            break;
        wide += unit;
    }
    return toUtf8(wide, utf8);
}
}
