/*
 * Hashes an instance key by running FNV-1a over each field separately and folding the results in a
 * fixed order, so equal keys get equal hashes.
 */
#include "engine/partbatch/MeshPartInstanceKey.h"

namespace ZEPH
{
namespace
{
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t hashCombine(std::uint64_t seed, std::uint64_t hash)
{
    // The shifted seed makes the order count: swapping two fields generally changes the result.
    return seed ^ (hash + 0x9e3779b9ull + (seed << 6) + (seed >> 2));
}
}

std::uint64_t fnv1a64(const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const std::uint8_t*>(bytes);
    std::uint64_t hash = kFnvOffsetBasis;
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= byte[i];
        hash *= kFnvPrime;
    }
    // Zero bytes return the offset basis, so an empty name still contributes.
    return hash;
}

std::size_t MeshPartInstanceKeyHash::operator()(const MeshPartInstanceKey& key) const
{
    std::uint64_t seed = 0;
    seed = hashCombine(seed, fnv1a64(key.name.data(), key.name.size()));
    seed = hashCombine(seed, fnv1a64(&key.value64, sizeof(key.value64)));
    seed = hashCombine(seed, fnv1a64(&key.value32, sizeof(key.value32)));
    return static_cast<std::size_t>(seed);
}
}
