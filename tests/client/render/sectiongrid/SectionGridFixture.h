#pragma once

#include "client/chunk/SectionVisibilityCalculator.h"
#include "client/render/sectiongrid/PrepareRenderBlocks.h"
#include "engine/texture/Texture.h"
#include "tests/client/render/section/SectionRendererFixture.h"
#include "tests/client/render/sectiongrid/TestSectionHost.h"

#include <array>
#include <memory>
#include <set>
#include <tuple>

namespace SectionGridTest
{
using Position = std::tuple<int, int, int>;

// The section fixture's map with light properties for the visibility words, and the pipeline
// over it with a grid of the given side.
class SectionGridFixture : public SectionRendererTest::SectionRendererFixture
{
public:
    void SetUp() override
    {
        SectionRendererFixture::SetUp();
        map.blocks.set(BlockTessTest::Air, QUADRON::BlockLightProperties());
        QUADRON::BlockLightProperties stone;
        for (auto& o : stone.opacity)
            o = 15;
        stone.opaqueFullCube = true;
        map.blocks.set(BlockTessTest::Stone, stone);
        map.blocks.set(BlockTessTest::Glass, QUADRON::BlockLightProperties());
        // The chunks around the viewer are loaded; the walk sees through none that is not.
        for (int x = -5; x <= 5; ++x)
            for (int z = -5; z <= 5; ++z)
                map.chunk(x, z);
        // Every block has a texture, so that no load holds a build back.
        s_texture = new ZEPH::Texture("sectiongrid-test", 0);
        s_texture->addRef();
        QUADRON::SectionTextureAccess::textureOf = [](const QUADRON::BlockConfigClient&) { return s_texture; };
        // Stage 2 is not cut short by a slow build (a sanitizer build's light spread).
        switches().asynLoadSectionMaxInterval = 60'000'000;
        calculator = std::make_unique<QUADRON::SectionVisibilityCalculator>(nullptr, map.blocks);
        host.calculator = calculator.get();
        makePipeline(5);
    }
    void TearDown() override
    {
        blocks.reset();
        if (s_texture->release())
            delete s_texture;
        SectionRendererFixture::TearDown();
    }

    void makePipeline(int gridSize)
    {
        blocks = std::make_unique<QUADRON::PrepareRenderBlocks>(host, *configs.manager, gridSize);
        blocks->reset(sections->mapHandle);
    }

    // The viewer at the centre of the section.
    void viewFrom(int x, int y, int z) { host.viewer = {x * 16 + 8.0f, y * 16 + 8.0f, z * 16 + 8.0f}; }

    // The walk as the stages run it: set-up on this thread, the walk on another.
    void walk()
    {
        blocks->updateCameraInfo(1.0f);
        SectionRendererTest::onTessThread([&] {
            blocks->visitSections(1.0f);
            return true;
        });
    }

    // One whole frame in the stages' order.
    void frame()
    {
        blocks->prepareFrame(1.0f);
        blocks->updateGpuBuffers(1.0f);
        SectionRendererTest::onTessThread([&] {
            blocks->visitSections(1.0f);
            blocks->tessSections();
            return true;
        });
    }

    std::vector<Position> visiblePositions() const
    {
        std::vector<Position> positions;
        for (const auto& entry : blocks->getVisibleList())
        {
            const QUADRON::SectionRenderer& r = *entry.slot->renderer;
            positions.emplace_back(r.getSectionX(), r.getSectionY(), r.getSectionZ());
        }
        return positions;
    }
    std::set<Position> visibleSet() const
    {
        const auto positions = visiblePositions();
        return {positions.begin(), positions.end()};
    }

    // Stone over the block box, both corners included.
    void fill(std::array<int, 3> low, std::array<int, 3> high, std::int32_t id)
    {
        for (int x = low[0]; x <= high[0]; ++x)
            for (int y = low[1]; y <= high[1]; ++y)
                for (int z = low[2]; z <= high[2]; ++z)
                    set({x, y, z}, id);
    }

    static inline ZEPH::Texture* s_texture = nullptr;
    TestHost host;
    std::unique_ptr<QUADRON::SectionVisibilityCalculator> calculator;
    std::unique_ptr<QUADRON::PrepareRenderBlocks> blocks;
};
}
