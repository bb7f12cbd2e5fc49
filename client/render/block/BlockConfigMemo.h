#pragma once

#include "client/block/BlockConfigClient.h"
#include "logic/world/BlockConfigManager.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The client configuration of each id, asked of the manager once for a section build (without
// loading resources): every block of the build reads the same few ids for itself and its
// neighbours. Ids past the memo are asked every time.
class BlockConfigMemo
{
public:
    static constexpr std::uint32_t kMemoIds = 4096;

    void reset(BlockConfigManager& configs)
    {
        m_pConfigs = &configs;
        m_known.clear();
    }
    bool serves(const BlockConfigManager& configs, bool loadResources) const
    {
        return !loadResources && &configs == m_pConfigs;
    }
    const BlockConfigClient& of(std::uint32_t id)
    {
        if (id >= kMemoIds)
            return ask(id);
        if (id >= m_known.size())
            m_known.resize(id + 1, nullptr);
        const BlockConfigClient*& known = m_known[id];
        if (known == nullptr)
            known = &ask(id);
        return *known;
    }

private:
    const BlockConfigClient& ask(std::uint32_t id) const
    {
        return BlockConfigClient::fromConfig(*m_pConfigs->getConfig(std::int32_t(id), false));
    }

    BlockConfigManager* m_pConfigs = nullptr;
    std::vector<const BlockConfigClient*> m_known;
};
}
