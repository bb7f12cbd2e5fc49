#pragma once

#include <cstdint>
#include <string>

namespace ZEPH
{
// Base64 with the standard alphabet and "=" padding, without line breaks.
std::string base64Encode(const void* bytes, std::uint64_t count);
}
