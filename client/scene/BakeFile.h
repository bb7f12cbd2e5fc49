#pragma once

#include "client/scene/BakeRecord.h"

#include <vector>

namespace QUADRON
{
// The text of a bake file for these records, in their order.
ZEPH::String writeBakeFileText(const std::vector<const BakeRecord*>& records);
// The records of a bake file's text, bounds empty and marked valid; false (records untouched)
// for text that is not one JSON value. A document without a "bake" array holds no records.
// The text is parsed in place and left garbled.
bool readBakeFileText(ZEPH::String& text, std::vector<BakeRecord>& records);
// "x y" in six significant digits each.
ZEPH::String formatBakeVector(const ZEPH::Vector2& value);
// Two numbers split at commas and blanks; anything else gives (0, 0).
ZEPH::Vector2 parseBakeVector(const char* text);
}
