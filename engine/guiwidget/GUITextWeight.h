#pragma once

#include "engine/gui/GUIString.h"

#include <cstdint>
#include <string>

namespace ZEPH::TextWeight
{
// The edit box's length of a unit: 2 for an ideograph, 1 for a printable or control character
// that takes room, 0 for the rest (NUL, tab, line feed, carriage return, DEL and beyond).
std::int32_t ofUnit(GUIString::value_type unit);
std::int32_t of(const GUIString& text);
// The longest prefix that weighs at most the limit.
GUIString cut(const GUIString& text, std::int32_t limit);
// At most maxBytes bytes of the UTF-8 text, never ending inside a character.
std::string cutUtf8(const std::string& text, std::size_t maxBytes);
// The text without its last UTF-8 character.
void dropLastUtf8(std::string& text);
}
