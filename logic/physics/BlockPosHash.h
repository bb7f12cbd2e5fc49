#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// The finalizer of SplitMix64: spreads the bits of a key over the whole word.
constexpr std::uint64_t splitMix64Finish(std::uint64_t value)
{
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// x and z whole, y's low byte split around them; only y 0..255 holds blocks.
constexpr std::uint64_t blockPosKey(const BlockPos& pos)
{
    const auto x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.x));
    const auto y = static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.y));
    const auto z = static_cast<std::uint64_t>(static_cast<std::uint32_t>(pos.z));
    return x ^ ((y & 0xF0) << 24) ^ (z << 32) ^ ((y & 0x0F) << 60);
}

struct BlockPosHash
{
    std::size_t operator()(const BlockPos& pos) const { return static_cast<std::size_t>(splitMix64Finish(blockPosKey(pos))); }
};
}
