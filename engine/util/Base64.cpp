#include "engine/util/Base64.h"

#include <array>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit half of a group, so a group takes two look-ups.
constexpr std::array<std::array<char, 2>, 4096> makePairs()
{
    std::array<std::array<char, 2>, 4096> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 0x3F]};
    return pairs;
}

constexpr std::array<std::array<char, 2>, 4096> kPairs = makePairs();
}

std::string base64Encode(const void* bytes, std::uint64_t count)
{
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::string text((count + 2) / 3 * 4, '\0');
    char* out = text.data();
    std::uint64_t i = 0;
    for (; i + 2 < count; i += 3, out += 4)
    {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        std::memcpy(out, kPairs[group >> 12].data(), 2);
        std::memcpy(out + 2, kPairs[group & 0xFFF].data(), 2);
    }
    const std::uint64_t left = count - i;
    if (left > 0)
    {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (left == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 0x3F];
        out[2] = left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out[3] = '=';
    }
    return text;
}
}
