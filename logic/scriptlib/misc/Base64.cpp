/*
 * Encodes through the engine's encoder and decodes with a table of its own, collecting four digits
 * at a time and turning each group into up to three bytes.
 */
#include "logic/scriptlib/misc/Base64.h"

#include "engine/util/Base64.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kSkip = 0xFF;
constexpr std::uint8_t kPad = 64;

// Built on the first call and shared afterwards. Entries are 0 to 63 for digits, kPad for "=" and
// kSkip for all other bytes.
const std::array<std::uint8_t, 256>& reverseTable()
{
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> built{};
        built.fill(kSkip);
        for (std::uint8_t i = 0; i < 64; ++i)
            built[static_cast<unsigned char>(kAlphabet[i])] = i;
        built['='] = kPad;
        return built;
    }();
    return table;
}
}

std::string Base64::encode(std::string_view bytes)
{
    return ZEPH::base64Encode(bytes.data(), bytes.size());
}

std::string Base64::decode(std::string_view text)
{
    const std::array<std::uint8_t, 256>& table = reverseTable();
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint8_t group[4];
    std::size_t filled = 0;
    for (const char c : text)
    {
        const std::uint8_t value = table[static_cast<unsigned char>(c)];
        if (value == kSkip)
            continue;
        group[filled++] = value;
        if (filled < 4)
            continue;
        filled = 0;
        int pads = 0;
        for (std::uint8_t& part : group)
            if (part == kPad)
            {
                // Padding counts as zero bits, so the shifts below work for every group.
                part = 0;
                ++pads;
            }
        // "TWFu" has the digits 19, 22, 5 and 46, which make 0x4D616E, the bytes of "Man". "TWE="
        // makes 0x4D6100, and one pad keeps "Ma".
        const std::uint32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
        bytes += static_cast<char>((bits >> 16) & 0xFF);
        if (pads == 0 || pads == 1)
            bytes += static_cast<char>((bits >> 8) & 0xFF);
        if (pads == 0)
            bytes += static_cast<char>(bits & 0xFF);
        if (pads > 0)
            break;
    }
    return bytes;
}
}
