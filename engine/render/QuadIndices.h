#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// The 16-bit indices of a list of quads drawn four vertices a quad: quad q repeats the corner
// pattern offset by 4q. Every fixed quad index buffer is written by this one rule, so they
// differ only in their pattern and length.
template <std::size_t N>
std::vector<std::uint16_t> repeatQuadPattern(std::uint32_t quads, const std::uint16_t (&pattern)[N])
{
    std::vector<std::uint16_t> indices;
    indices.reserve(std::size_t(quads) * N);
    for (std::uint32_t i = 0; i < quads; ++i)
        for (std::uint16_t corner : pattern)
            indices.push_back(static_cast<std::uint16_t>(4 * i + corner));
    return indices;
}
}
