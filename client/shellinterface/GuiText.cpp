/*
 * Decodes UTF-8 into 16-bit units in one pass, choosing each step's length from the lead byte
 * alone.
 */
#include "client/shellinterface/GuiText.h"

#include <cstdint>

namespace GameClient
{
GuiText guiTextFromUtf8(std::string_view utf8)
{
    GuiText text;
    std::size_t index = 0;
    // Lets a sequence cut off at the end be decoded without reading past the view; index may then
    // pass the size, which ends the loop.
    const auto byteAt = [&](std::size_t at) -> std::uint32_t {
        return at < utf8.size() ? static_cast<unsigned char>(utf8[at]) : 0u;
    };
    while (index < utf8.size())
    {
        const std::uint32_t lead = byteAt(index);
        if (lead < 0x80)
        {
            text.push_back(static_cast<char16_t>(lead));
            index += 1;
        }
        else if (lead < 0xE0)
        {
            text.push_back(static_cast<char16_t>((lead & 0x1F) << 6 | (byteAt(index + 1) & 0x3F)));
            index += 2;
        }
        else if (lead < 0xF0)
        {
            // E4 BD A0 gives 0x4000 | 0x0F40 | 0x20, which is 0x4F60.
            text.push_back(static_cast<char16_t>((lead & 0x0F) << 12 | (byteAt(index + 1) & 0x3F) << 6 |
                                                 (byteAt(index + 2) & 0x3F)));
            index += 3;
        }
        else
        {
            text.push_back(u' ');
            index += 4;
        }
    }
    return text;
}
}
