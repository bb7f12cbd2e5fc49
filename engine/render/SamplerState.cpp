/*
 * Keeps a sampler description together with a hash of its bytes, and compares descriptions. Hash
 * and comparison both skip the padding, so descriptions that sameDesc finds equal also hash alike;
 * different ones may collide, so equal hashes still need sameDesc.
 */
#include "engine/render/SamplerState.h"

#include <cstddef>
#include <cstring>

namespace ZEPH
{
SamplerState::SamplerState(const SamplerDesc& desc) : m_desc(desc)
{
    std::memset(m_desc.padding, 0, sizeof(m_desc.padding));
    m_nHash = hashDesc(m_desc);
}

SamplerState::SamplerState(const SamplerState& source) : RenderState(), m_desc(source.getDesc()), m_nHash(source.getHash()) {}

// To be called after m_desc is changed in place, or m_nHash still describes the old values.
std::uint32_t SamplerState::computeHash()
{
    m_nHash = hashDesc(m_desc);
    return m_nHash;
}

std::uint32_t SamplerState::hashDesc(const SamplerDesc& desc)
{
    unsigned char bytes[sizeof(SamplerDesc)];
    std::memcpy(bytes, &desc, sizeof(bytes));
    // A caller's descriptor may carry stray padding: it never takes part in the hash.
    std::memset(bytes + offsetof(SamplerDesc, padding), 0, sizeof(desc.padding));
    // This is 32-bit FNV-1a: xor the byte first, then multiply, with unsigned wrap-around.
    std::uint32_t hash = 0x811C9DC5u;
    for (unsigned char byte : bytes)
    {
        hash ^= byte;
        hash *= 16777619u;
    }
    return hash;
}

bool SamplerState::sameDesc(const SamplerDesc& a, const SamplerDesc& b)
{
    constexpr std::size_t paddingStart = offsetof(SamplerDesc, padding);
    constexpr std::size_t paddingEnd = paddingStart + sizeof(SamplerDesc::padding);
    const auto* left = reinterpret_cast<const unsigned char*>(&a);
    const auto* right = reinterpret_cast<const unsigned char*>(&b);
    // Compares the bytes on either side of the padding; were the padding last, the second length
    // would be 0, which memcmp reports as equal.
    return std::memcmp(left, right, paddingStart) == 0 &&
           std::memcmp(left + paddingEnd, right + paddingEnd, sizeof(SamplerDesc) - paddingEnd) == 0;
}
}
