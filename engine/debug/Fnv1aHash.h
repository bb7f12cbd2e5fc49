#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ZEPH
{
// 64-bit FNV-1a over bytes, the hash of the engine's name-keyed and id-keyed tables. It is
// transparent, so tables keyed by strings can be searched with a plain name.
struct Fnv1aHash
{
    using is_transparent = void;

    static constexpr std::uint64_t OffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t Prime = 1099511628211ull;

    static constexpr std::uint64_t hashBytes(const unsigned char* bytes, std::size_t count)
    {
        std::uint64_t hash = OffsetBasis;
        for (std::size_t i = 0; i < count; ++i)
        {
            hash ^= bytes[i];
            hash *= Prime;
        }
        return hash;
    }

    std::size_t operator()(std::string_view text) const
    {
        return static_cast<std::size_t>(hashBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    }

    // The four bytes of the value, lowest first.
    std::size_t operator()(std::uint32_t value) const
    {
        const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                        static_cast<unsigned char>(value >> 16),
                                        static_cast<unsigned char>(value >> 24)};
        return static_cast<std::size_t>(hashBytes(bytes, 4));
    }
    std::size_t operator()(std::int32_t value) const { return (*this)(static_cast<std::uint32_t>(value)); }
};

// 32-bit FNV-1a, the hash that names a sub-mesh to the light-bake records.
constexpr std::uint32_t fnv1a32(std::string_view text)
{
    std::uint32_t hash = 0x811c9dc5u;
    for (const char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}
}
