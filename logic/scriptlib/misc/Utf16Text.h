#pragma once

#include <string>
#include <string_view>

namespace QUADRON
{
// Strict conversions between UTF-8 and UTF-16: malformed input is refused, never replaced.
class Utf16Text
{
public:
    // False for overlong forms, surrogates encoded in UTF-8, code points above U+10FFFF and cut
    // sequences.
    static bool fromUtf8(std::string_view utf8, std::u16string& wide);
    // False for a lone or reversed surrogate.
    static bool toUtf8(std::u16string_view wide, std::string& utf8);
    // Bytes of little-endian UTF-16 as UTF-8. stopAtZero ends the text at the first zero code
    // unit; an odd last byte is taken as a unit with a zero high byte when keepOddByte is set,
    // else dropped.
    static bool littleEndianToUtf8(std::string_view bytes, bool stopAtZero, bool keepOddByte, std::string& utf8);
};
}
