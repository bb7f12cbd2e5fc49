/*
 * Measures and shortens edit-box text in two ways: by weight over GUIString units, where one
 * per-unit rule feeds both the sum and the cut, and by bytes over UTF-8 strings, where cuts back
 * up to the start of a character.
 */
#include "engine/guiwidget/GUITextWeight.h"

namespace ZEPH::TextWeight
{
namespace
{
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }
}

std::int32_t ofUnit(GUIString::value_type unit)
{
    if (unit >= 0x4E00 && unit <= 0x9FCC)
        return 2;
    if ((unit >= 0x01 && unit <= 0x08) || unit == 0x0B || unit == 0x0C || (unit >= 0x0E && unit <= 0x7E))
        return 1;
    return 0;
}

std::int32_t of(const GUIString& text)
{
    std::int32_t weight = 0;
    for (GUIString::size_type i = 0; i < text.length(); ++i)
        weight += ofUnit(text[i]);
    return weight;
}

GUIString cut(const GUIString& text, std::int32_t limit)
{
    std::int32_t weight = 0;
    GUIString::size_type kept = 0;
    // Only a unit that pushes the sum past the limit stops the loop, so weightless units after a
    // full prefix are kept. With limit 3, two ideographs keep one, as 2 + 2 exceeds 3.
    while (kept < text.length())
    {
        weight += ofUnit(text[kept]);
        if (weight > limit)
            break;
        ++kept;
    }
    return kept == text.length() ? text : text.substr(0, kept);
}

std::string cutUtf8(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // Reading text[end] is in range, as the text is longer than maxBytes here. Two three-byte
    // characters cut at 4 back up to 3.
    std::size_t end = maxBytes;
    // The byte after the cut starts a character unless it continues one.
    while (end > 0 && isContinuationByte(text[end]))
        --end;
    return text.substr(0, end);
}

void dropLastUtf8(std::string& text)
{
    std::size_t end = text.size();
    // Steps over the trailing continuation bytes; the resize then takes the lead byte too, and
    // empty text stays empty.
    while (end > 0 && isContinuationByte(text[end - 1]))
        --end;
    text.resize(end > 0 ? end - 1 : 0);
}
}
