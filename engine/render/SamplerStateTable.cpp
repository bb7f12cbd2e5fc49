#include "engine/render/SamplerStateTable.h"

#include <algorithm>

namespace ZEPH
{
std::shared_ptr<SamplerState> SamplerStateTable::find(const SamplerState::SamplerDesc& desc)
{
    const std::uint32_t hash = SamplerState::hashDesc(desc);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto [first, last] = m_entries.equal_range(hash);
    for (auto entry = first; entry != last; ++entry)
    {
        // The description is compared as the state holds it now: one changed in place since it
        // was kept (through its own setDesc) no longer stands for the description it was kept by.
        std::shared_ptr<SamplerState> state = entry->second.lock();
        if (state && SamplerState::sameDesc(state->getDesc(), desc))
            return state;
    }
    return {};
}

void SamplerStateTable::add(const std::shared_ptr<SamplerState>& state)
{
    if (!state)
        return;
    state->markShared();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.size() >= m_nSweepAt)
    {
        std::erase_if(m_entries, [](const auto& entry) { return entry.second.expired(); });
        m_nSweepAt = std::max(kFirstSweep, 2 * m_entries.size());
    }
    m_entries.emplace(state->getHash(), state);
}

std::size_t SamplerStateTable::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}
}
