#pragma once

#include "client/scene/BakeRecord.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace QUADRON
{
// The text of a bake file for these records, in their order.
ZEPH::String writeBakeFileText(const std::vector<const BakeRecord*>& records);
// A record as a bake file gives it, its image name still in the file's parsed text.
struct BakeFileRecord
{
    std::uint64_t id = ~std::uint64_t(0);
    std::int64_t templateId = -1;
    std::uint32_t meshId = 0;
    ZEPH::Vector2 offset{BakeRecord::NoValue, BakeRecord::NoValue};
    ZEPH::Vector2 scale{BakeRecord::NoValue, BakeRecord::NoValue};
    std::string_view imageName;

    // Its values into a record whose bounds are empty, marking it valid.
    void fill(BakeRecord& record) const;
};
// The records of a bake file's text; false (records untouched) for text that is not one JSON
// value. A document without a "bake" array holds no records. The text is parsed in place and
// left garbled; the records' image names point into it.
bool readBakeFileRecords(ZEPH::String& text, std::vector<BakeFileRecord>& records);
// "x y" in six significant digits each.
ZEPH::String formatBakeVector(const ZEPH::Vector2& value);
// Two numbers split at commas and blanks, up to the text's end or a NUL; anything else gives
// (0, 0).
ZEPH::Vector2 parseBakeVector(std::string_view text);
}
