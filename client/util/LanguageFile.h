#pragma once

#include "engine/memory/String.h"
#include "engine/resource/StringHashMap.h"

#include <string_view>

namespace QUADRON
{
// Hashed: a lookup compares one key, where an ordered tree of keys sharing a long prefix
// ("gui.") compares it a dozen times. Nothing reads the table in order.
using LanguageTable = ZEPH::StringHashMap<ZEPH::String>;

// A language file is text, one entry a line, bytes stored as they are (a UTF-8 byte-order mark
// stays part of the first line):
//
//   line   := blanks? (comment | entry | anything) blanks? LF      (one CR before the LF is dropped)
//   comment:= ('#' | '@') any*
//   entry  := key '='+ text                key, text non-empty; '=' after the first run is text
//
// Blanks (space, tab, CR, LF) are stripped at the ends of a line only, so blanks around the '='
// stay in key and text. In the text the three characters '\', '\', 'n' become a line feed.
// Anything else (no '=', an empty key or text) is skipped silently. Entries replace the texts
// the table held for their keys.
void readLanguageText(std::string_view text, LanguageTable& table);
}
