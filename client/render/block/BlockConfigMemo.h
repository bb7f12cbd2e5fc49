#pragma once

#include "client/block/BlockConfigClient.h"
#include "client/render/block/RenderBlock.h"
#include "logic/world/BlockConfigManager.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// The client configuration of each id, asked of the manager once for a section build (without
// loading resources): every block of the build reads the same few ids for itself and its
// neighbours. Ids past the memo are asked every time. Likewise whether a cube's face toward a
// neighbour is drawn, once a pair of the first ids.
class BlockConfigMemo
{
public:
    static constexpr std::uint32_t kMemoIds = 4096;
    static constexpr std::uint32_t kPairIds = 64;

    void reset(BlockConfigManager& configs)
    {
        m_pConfigs = &configs;
        m_known.clear();
        m_faces.fill(Unknown);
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

    // RenderBlock::isFaceVisible of the two ids' configurations.
    bool faceVisible(std::uint32_t block, std::uint32_t neighbour)
    {
        if (block >= kPairIds || neighbour >= kPairIds)
            return RenderBlock::isFaceVisible(of(block), of(neighbour));
        std::uint8_t& known = m_faces[block * kPairIds + neighbour];
        if (known == Unknown)
            known = RenderBlock::isFaceVisible(of(block), of(neighbour)) ? Visible : Hidden;
        return known == Visible;
    }

private:
    enum Face : std::uint8_t
    {
        Unknown,
        Hidden,
        Visible,
    };

    const BlockConfigClient& ask(std::uint32_t id) const
    {
        return BlockConfigClient::fromConfig(*m_pConfigs->getConfig(std::int32_t(id), false));
    }

    BlockConfigManager* m_pConfigs = nullptr;
    std::vector<const BlockConfigClient*> m_known;
    std::array<std::uint8_t, kPairIds * kPairIds> m_faces{};
};
}
