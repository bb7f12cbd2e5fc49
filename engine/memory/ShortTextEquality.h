#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZEPH
{
// Whether two texts of length n are equal, compared a word at a time with overlapping loads at
// the ends: names and keys checked on every read are a few bytes long, which a library call
// costs more than comparing them.
[[gnu::always_inline]] inline bool sameShortText(const char* x, const char* y, std::size_t n)
{
    const auto word = [](const char* at, auto zero) {
        decltype(zero) value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    if (n < 4)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i])
                return false;
        return true;
    }
    if (n <= 8)
        return word(x, std::uint32_t()) == word(y, std::uint32_t()) &&
               word(x + n - 4, std::uint32_t()) == word(y + n - 4, std::uint32_t());
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (word(x + i, std::uint64_t()) != word(y + i, std::uint64_t()))
            return false;
    return word(x + n - 8, std::uint64_t()) == word(y + n - 8, std::uint64_t());
}
}
