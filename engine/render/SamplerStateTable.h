#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/render/SamplerState.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ZEPH
{
// The renderer's sampler states, one a description: materials and textures that sample alike
// hold one object, so that the frame's check that a texture holds its material's state is a
// pointer compare. Entries are weak: a state lives while a material, a texture or another owner
// holds it, and the table keeps none alive, nor outlives its renderer. Any thread, as the
// factory it stands in front of always was.
class SamplerStateTable
{
public:
    // The live state of that description, or null when none is kept.
    std::shared_ptr<SamplerState> find(const SamplerState::SamplerDesc& desc);
    // Keeps the state for its description and marks it shared; expired entries are swept once
    // the table has doubled since the last sweep, so that their memory goes as states do.
    void add(const std::shared_ptr<SamplerState>& state);
    // Entries kept, expired ones not yet swept included.
    std::size_t size() const;

private:
    using Entries = std::unordered_multimap<std::uint32_t, std::weak_ptr<SamplerState>, std::hash<std::uint32_t>,
                                            std::equal_to<>, SA<std::pair<const std::uint32_t, std::weak_ptr<SamplerState>>>>;
    static constexpr std::size_t kFirstSweep = 64;

    mutable std::mutex m_mutex;
    Entries m_entries;
    std::size_t m_nSweepAt = kFirstSweep;
};
}
