#pragma once

#include "engine/memory/StlAllocator.h"

#include <string>
#include <string_view>

namespace GameClient
{
// Text in the engine GUI's form: 16-bit units, one a character up to U+FFFF.
using GuiText = std::basic_string<char16_t, std::char_traits<char16_t>, ZEPH::SA<char16_t>>;

// The engine GUI's reading of UTF-8: a lead byte below 0x80 is one byte, below 0xE0 two (a
// stray continuation byte included), below 0xF0 three, else four; continuation bytes are not
// checked and those missing at the end read as 0; a four-byte character becomes a space.
GuiText guiTextFromUtf8(std::string_view utf8);
}
