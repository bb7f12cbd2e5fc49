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
// neighbour is drawn, once a pair of the first ids, and a cube's six sprites (atlas layout),
// which a section build reads under the atlases' read lock: they do not change during a build.
class BlockConfigMemo
{
public:
    static constexpr std::uint32_t kMemoIds = 4096;
    static constexpr std::uint32_t kPairIds = 64;
    using FaceSprites = std::array<const AtlasSprite*, 6>;

    void reset(BlockConfigManager& configs)
    {
        m_pConfigs = &configs;
        m_known.clear();
        m_faces.fill(Unknown);
        m_sprites.clear();
    }
    bool serves(const BlockConfigManager& configs, bool loadResources) const
    {
        return !loadResources && &configs == m_pConfigs;
    }
    // Inline where the id is known, the rest a call: every drawn cell of a build asks.
    [[gnu::always_inline]] const BlockConfigClient& of(std::uint32_t id)
    {
        if (id < m_known.size() && m_known[id] != nullptr)
            return *m_known[id];
        return learn(id);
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

    // RenderBlock::getFaceSprite of each cube face index of the configuration.
    const FaceSprites& faceSprites(const BlockConfigClient& config)
    {
        const auto id = std::uint32_t(config.id);
        if (id >= kMemoIds)
            return look(m_unmemoised, config);
        if (id >= m_sprites.size())
            m_sprites.resize(id + 1);
        KnownSprites& known = m_sprites[id];
        return known.config == &config ? known.sprites : look(known, config);
    }

private:
    struct KnownSprites
    {
        const BlockConfigClient* config = nullptr;
        FaceSprites sprites{};
    };

    static const FaceSprites& look(KnownSprites& known, const BlockConfigClient& config)
    {
        known.config = &config;
        for (int face = 0; face < 6; ++face)
            known.sprites[std::size_t(face)] = RenderBlock::getFaceSprite(config, face);
        return known.sprites;
    }

    enum Face : std::uint8_t
    {
        Unknown,
        Hidden,
        Visible,
    };

    [[gnu::noinline]] const BlockConfigClient& learn(std::uint32_t id)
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
    const BlockConfigClient& ask(std::uint32_t id) const
    {
        return BlockConfigClient::fromConfig(*m_pConfigs->getConfig(std::int32_t(id), false));
    }

    BlockConfigManager* m_pConfigs = nullptr;
    std::vector<const BlockConfigClient*> m_known;
    std::array<std::uint8_t, kPairIds * kPairIds> m_faces{};
    std::vector<KnownSprites> m_sprites;
    KnownSprites m_unmemoised;
};
}
