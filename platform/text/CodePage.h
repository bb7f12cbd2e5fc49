#pragma once

#include <string>
#include <string_view>

namespace Platform
{
// Conversions between multi-byte code pages and wide text, numbered as Windows numbers them.
// Wide text is UTF-16 (one char16_t a code unit, surrogate pairs above U+FFFF), so lengths and
// round trips match the Windows wide-character calls.
class CodePage
{
public:
    static constexpr unsigned System = 0; // the character set of the user's locale
    static constexpr unsigned Utf8 = 65001;
    static constexpr unsigned SimplifiedChinese = 936;
    static constexpr unsigned TraditionalChinese = 950;
    static constexpr unsigned Japanese = 932;
    static constexpr unsigned Korean = 949;
    static constexpr unsigned KoreanJohab = 1361;

    // True when the page can be converted on this machine.
    static bool isAvailable(unsigned codePage);
    // True when every ASCII text is the same bytes in the system's character set, as in UTF-8 and
    // every set a locale may use; found once, by converting the 128 characters.
    static bool systemKeepsAscii();

    // Both conversions answer false, with nothing written, when the page is not available.

    // Bytes that are no valid sequence of the page become U+FFFD, one a byte.
    static bool toWide(unsigned codePage, std::string_view bytes, std::u16string& wide);

    // A character that the page cannot hold, and a lone surrogate, becomes '?' and sets
    // usedDefault.
    static bool fromWide(unsigned codePage, std::u16string_view wide, std::string& bytes, bool& usedDefault);
};
}
