#pragma once

#include "engine/memory/String.h"

#include <functional>
#include <string_view>
#include <unordered_map>

namespace ZEPH
{
// Hashes engine strings through their character view.
struct StringViewHash
{
    std::size_t operator()(const String& text) const noexcept
    {
        return std::hash<std::string_view>()(std::string_view(text.data(), text.size()));
    }
};

template <typename V>
using StringHashMap =
    std::unordered_map<String, V, StringViewHash, std::equal_to<String>, SA<std::pair<const String, V>>>;
}
