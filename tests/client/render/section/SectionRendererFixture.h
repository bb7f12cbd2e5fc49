#pragma once

#include "client/render/section/SectionRenderer.h"
#include "engine/tess/TessManager.h"
#include "tests/client/render/block/BlockTessFixture.h"

#include <map>
#include <memory>
#include <thread>
#include <tuple>

namespace SectionRendererTest
{
// The grid of section renderers as a map of positions; every slot outside it is empty.
class RendererGrid : public QUADRON::SectionRendererLookup
{
public:
    QUADRON::SectionRenderer* findRenderer(std::int32_t x, std::int32_t y, std::int32_t z) const override
    {
        const auto found = slots.find({x, y, z});
        return found != slots.end() ? found->second : nullptr;
    }
    std::map<std::tuple<int, int, int>, QUADRON::SectionRenderer*> slots;
};

// Section renderers over a map, each placed in the grid with its 26 neighbours' slots filled.
class SectionRendererSet
{
public:
    SectionRendererSet(QUADRON::MapInstance& map, QUADRON::BlockConfigManagerClient& configs)
        : mapHandle(&map, [](QUADRON::MapInstance*) {}), m_configs(configs)
    {
    }

    QUADRON::SectionRenderer& renderer(int x, int y, int z)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                {
                    auto& slot = renderers[{x + dx, y + dy, z + dz}];
                    if (!slot)
                        slot = std::make_unique<QUADRON::SectionRenderer>(mapHandle, m_configs, x + dx, y + dy,
                                                                           z + dz);
                    grid.slots[{x + dx, y + dy, z + dz}] = slot.get();
                }
        return *renderers[{x, y, z}];
    }

    // A non-owning handle: the map outlives the renderers.
    std::shared_ptr<QUADRON::MapInstance> mapHandle;
    RendererGrid grid;
    std::map<std::tuple<int, int, int>, std::unique_ptr<QUADRON::SectionRenderer>> renderers;

private:
    QUADRON::BlockConfigManagerClient& m_configs;
};

// Thread-side steps run off the main thread, as the tessellation thread runs them.
template <typename Step>
bool onTessThread(Step step)
{
    bool result = false;
    std::thread worker([&] { result = step(); });
    worker.join();
    return result;
}

// The block tessellation fixture with a tess manager, a set of renderers on its map and
// texture hooks that count loads instead of reading images.
class SectionRendererFixture : public BlockTessTest::BlockTessFixture
{
public:
    void SetUp() override
    {
        BlockTessFixture::SetUp();
        tess = ZEPH::Singleton<ZEPH::TessManager>::create();
        sections = std::make_unique<SectionRendererSet>(map, *configs.manager);
        loads = 0;
        QUADRON::SectionTextureAccess::textureOf = [](const QUADRON::BlockConfigClient&) -> ZEPH::Texture* {
            return nullptr;
        };
        QUADRON::SectionTextureAccess::load = [](QUADRON::BlockConfigClient&) {
            ++loads;
            return 1;
        };
        QUADRON::SectionRenderer::resetSharedLodFactor();
    }
    void TearDown() override
    {
        sections.reset();
        QUADRON::SectionTextureAccess::textureOf = &QUADRON::SectionTextureAccess::defaultTextureOf;
        QUADRON::SectionTextureAccess::load = &QUADRON::SectionTextureAccess::defaultLoad;
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        BlockTessFixture::TearDown();
    }

    QUADRON::SectionRenderer& renderer(int x, int y, int z) { return sections->renderer(x, y, z); }

    static inline int loads = 0;
    ZEPH::TessManager* tess = nullptr;
    std::unique_ptr<SectionRendererSet> sections;
};
}
