#pragma once

// Fuzz input read as two texts, "first\0second"; without a zero byte the second is the fallback.
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

inline std::pair<ZEPH::String, ZEPH::String> splitAtZero(const uint8_t* data, size_t size,
                                                         const char* fallback)
{
    const char* text = reinterpret_cast<const char*>(data);
    const auto* split = static_cast<const char*>(size ? std::memchr(text, '\0', size) : nullptr);
    if (!split)
        return {ZEPH::String(text, size), ZEPH::String(fallback)};
    return {ZEPH::String(text, static_cast<std::size_t>(split - text)), ZEPH::String(split + 1, text + size)};
}
