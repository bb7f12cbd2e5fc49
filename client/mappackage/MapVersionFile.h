#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace GameClient
{
// The version file of a map package: one signed decimal integer and a line end, written in
// text mode and rewritten whole through a durable replace. The reader skips white space before the number, so "\n" and
// "\r\n" both read. -1 marks a package that failed its check.
class MapVersionFile
{
public:
    // False when the file cannot be opened or holds no number in range.
    static bool read(const ZEPH::String& path, std::int32_t& version);
    // False when the file cannot be written; the old file then stays as it was.
    static bool write(const ZEPH::String& path, std::int32_t version);
};
}
