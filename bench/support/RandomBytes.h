#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace Bench
{
// The same pseudo-random bytes on every run, so ours and the reference digest the same input.
inline std::vector<std::uint8_t> randomBytes(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    std::mt19937 random(1);
    for (std::uint8_t& byte : data)
        byte = static_cast<std::uint8_t>(random());
    return data;
}
}
