#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QUADRON
{
// " %02x" for each byte, as far as maxChars allows whole: a message of megabytes is dumped only
// as far as a log line keeps it.
std::string logHexDump(const unsigned char* bytes, std::uint32_t count, std::size_t maxChars);
}
