#pragma once

#include <string>
#include <string_view>

namespace QUADRON
{
// Base64 with the standard alphabet and "=" padding, without line breaks.
class Base64
{
public:
    static std::string encode(std::string_view bytes);
    // Bytes outside the alphabet are skipped wherever they stand. Groups of four characters give
    // three bytes, two for one "=" and one for more; decoding stops after the first group that
    // holds "=", and an incomplete last group is dropped.
    static std::string decode(std::string_view text);
};
}
