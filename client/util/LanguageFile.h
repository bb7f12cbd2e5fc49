#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <map>
#include <string_view>

namespace QUADRON
{
using LanguageTable = std::map<ZEPH::String, ZEPH::String, std::less<ZEPH::String>,
                               ZEPH::SA<std::pair<const ZEPH::String, ZEPH::String>>>;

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
