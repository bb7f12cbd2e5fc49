#include "client/bindings/CEGUIValues.h"

#include "engine/util/HotCodeAlignment.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace LUA_REGISTER
{
namespace
{
// Deep enough for a call's texts and those of a handler or two it runs.
constexpr std::size_t KeptTexts = 8;

struct KeptTextPool
{
    std::array<CEGUI::String, KeptTexts> texts;
    std::array<bool, KeptTexts> held{};
};

thread_local KeptTextPool t_keptTexts;

// The library's UTF-8 rules: a byte below 0x80 is its code point; any other leads a sequence of
// one more byte below 0xE0, two below 0xF0, else three, whose bytes give their low six bits
// whatever they are; a sequence the end cuts short is one U+FFFD and ends the text. Eight bytes
// at a time are widened while they are all ASCII. Gives the count of code points written to
// `out`, which has room for `length`.
std::size_t decodeGuiText(const unsigned char* bytes, std::size_t length, CEGUI::utf32* out)
{
    constexpr std::uint64_t HighBits = 0x8080'8080'8080'8080ull;
    std::size_t in = 0;
    std::size_t count = 0;
    while (in < length)
    {
        std::uint64_t word = 0;
        if (length - in >= sizeof(word) && (std::memcpy(&word, bytes + in, sizeof(word)), (word & HighBits) == 0))
        {
#pragma GCC unroll 8
            for (std::size_t k = 0; k < sizeof(word); ++k)
                out[count + k] = bytes[in + k];
            in += sizeof(word);
            count += sizeof(word);
            continue;
        }
        const unsigned char lead = bytes[in++];
        if (lead < 0x80)
        {
            out[count++] = lead;
            continue;
        }
        const std::size_t trailing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        if (trailing > length - in)
        {
            out[count++] = 0xFFFD;
            break;
        }
        CEGUI::utf32 point = lead & (lead < 0xE0 ? 0x1Fu : lead < 0xF0 ? 0x0Fu : 0x07u);
        for (std::size_t k = 0; k < trailing; ++k)
            point = (point << 6) | (bytes[in++] & 0x3Fu);
        out[count++] = point;
    }
    return count;
}
}

[[gnu::aligned(ZEPH::HotCodeAlignment)]] void LuaValue<CEGUI::String>::readInto(lua_State* L, int idx, CEGUI::String& text)
{
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, idx, &length);
    if (bytes == nullptr || length == 0)
    {
        text.clear();
        return;
    }
    // Never more code points than bytes: written in place, then cut to the count.
    if (text.length() < length)
        text.resize(length);
    const std::size_t count = decodeGuiText(reinterpret_cast<const unsigned char*>(bytes), length, &text[0]);
    if (text.length() != count)
        text.resize(count);
}

[[gnu::aligned(ZEPH::HotCodeAlignment)]] CEGUIScratchText::CEGUIScratchText() : m_pText(nullptr), m_pHeld(nullptr)
{
    KeptTextPool& pool = t_keptTexts;
    for (std::size_t i = 0; i < KeptTexts; ++i)
    {
        if (!pool.held[i])
        {
            pool.held[i] = true;
            m_pHeld = &pool.held[i];
            m_pText = &pool.texts[i];
            return;
        }
    }
    m_pOwn = std::make_unique<CEGUI::String>();
    m_pText = m_pOwn.get();
}
}
