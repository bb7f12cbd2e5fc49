#include "tests/client/render/section/SectionRendererFixture.h"

#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/tesspass/BlockVertexLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using QUADRON::SectionRenderer;

namespace
{
class SectionRendererThreads : public SectionRendererTest::SectionRendererFixture
{
public:
    // Stone in every other cell of a layer of the section, its steps run up to the
    // tessellation, which the test runs on a thread of its own.
    SectionRenderer& readyToTessellate()
    {
        for (int x = 0; x < 16; x += 2)
            for (int z = 0; z < 16; z += 2)
                set({x, 50, z}, BlockTessTest::Stone);
        SectionRenderer& r = renderer(0, 3, 0);
        r.toReleaseGpuBuf();
        r.toPrepareSection();
        r.toCollectBlockConfigs();
        while (r.toLoadBlockConfigTexture() || r.getBuildState() == SectionRenderer::StateConfigsCollected)
            if (r.getBuildState() != SectionRenderer::StateConfigsCollected)
                break;
        EXPECT_EQ(r.getBuildState(), SectionRenderer::StateTexturesReady);
        return r;
    }
};
}

// The tessellation thread runs a step while the main thread marks the section dirty: whatever
// the interleaving, the mark survives and the section is rebuilt.
TEST_F(SectionRendererThreads, DirtyMarkLandingDuringAStepIsNeverLost)
{
    SectionRenderer& r = renderer(0, 3, 0);
    std::atomic<int> round{-1};
    std::atomic<int> stepped{-1};
    constexpr int kRounds = 20000;
    std::thread tessThread([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            while (round.load(std::memory_order_acquire) != i)
                std::this_thread::yield();
            r.toPrepareSection();
            r.skipToOccluderStep();
            stepped.store(i, std::memory_order_release);
        }
    });
    int lost = 0;
    for (int i = 0; i < kRounds; ++i)
    {
        r.setBuildState(SectionRenderer::StateReady);
        round.store(i, std::memory_order_release);
        // Vary where the mark lands relative to the step.
        for (int spin = 0; spin < i % 512; ++spin)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        r.markDirty();
        while (stepped.load(std::memory_order_acquire) != i)
            std::this_thread::yield();
        lost += r.getBuildState() != SectionRenderer::StateReleased ? 1 : 0;
    }
    tessThread.join();
    EXPECT_EQ(lost, 0);
}

// On the atlas layout a section build looks every drawn face's sprite up in the atlases, on the
// tessellation thread, while the main thread goes on drawing: a wall text showing a picture for
// the first time, or a script adding images, adds atlases then. The build holds the atlases'
// read lock, so the change waits for it instead of moving the list under it.
TEST_F(SectionRendererThreads, AtlasesAddedWhileASectionBuildsAreNotReadMidChange)
{
    ZEPH::BlockVertexLayoutChoice::fix(2);
    QUADRON::TextureAtlasRegister* atlases = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::create();
    SectionRenderer& r = readyToTessellate();
    ASSERT_FALSE(HasFailure());
    constexpr int kPictures = 64;
    std::thread tessThread([&] { r.toUpdateBlockFaceAndLight(); });
    for (int i = 0; i < kPictures; ++i)
        atlases->addSingleFileTextureAtlas(ZEPH::String(("picture" + std::to_string(i) + ".png").c_str()),
                                           "picture.png", false);
    tessThread.join();
    EXPECT_EQ(r.getBuildState(), SectionRenderer::StateTessellated);
    EXPECT_EQ(atlases->getAtlasCount(), std::size_t(kPictures));
    ZEPH::Singleton<QUADRON::TextureAtlasRegister>::destroy();
}

// The frame's objects make and drop block renderables of their own while the sections build,
// which make theirs on the tessellation thread: an item's block mesh is tessellated into a
// scratch renderable on its first draw, a carried block or a damage box gets one. The tess
// manager's table of them is changed by both threads.
TEST_F(SectionRendererThreads, BlockRenderablesMadeOnTheMainThreadWhileASectionBuilds)
{
    SectionRenderer& r = readyToTessellate();
    ASSERT_FALSE(HasFailure());
    const std::size_t before = tess->getTessRenderableCount();
    std::thread tessThread([&] { r.toUpdateBlockFaceAndLight(); });
    for (int i = 0; i < 64; ++i)
        tess->destroyTessRenderable(tess->createTessRenderable(nullptr, 0, 0));
    tessThread.join();
    EXPECT_EQ(r.getBuildState(), SectionRenderer::StateTessellated);
    EXPECT_EQ(tess->getTessRenderableCount(), before + r.getBuildingSolids().size());
}
