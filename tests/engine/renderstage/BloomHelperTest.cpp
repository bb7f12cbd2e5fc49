/*
 * Tests the manager's bloom helper at three levels: which source and programs it picks for each
 * mix of switches, how it recovers when its targets cannot be made, and whether a whole frame
 * matches a precomputed picture. The fixture gives the scene a Bloom queue, and the list of begun
 * targets tells whether that queue was drawn into 16 before the shared chain of passes. Because
 * the deferred setting matters when the helper is made, the tests that depend on it remake the
 * whole stage manager.
 */
#include "tests/engine/renderstage/BloomTestSupport.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/renderstage/BloomHelper.h"
#include "engine/texture/TextureManager.h"


namespace ZEPH
{
namespace
{
class BloomHelperTest : public RenderStageFrameTest
{
protected:
    void SetUp() override
    {
        RenderStageFrameTest::SetUp();
        // The base set-up can end without a renderer; the scene is then left alone.
        if (m_pRenderer == nullptr)
            return;
        m_pScene->shutdown();
        useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV", "UI", "Bloom"});
    }

    // A manager whose bloom helper is made with the deferred switch as given.
    BloomHelper& helperMadeWith(bool deferred)
    {
        // The old manager goes first, then the setting changes, then a new manager is made under
        // it. A reference from an earlier call must not be kept, since this destroys the manager
        // it came from.
        Singleton<RenderStageManager>::destroy();
        m_pRoot->getRenderSettings().setDeferredRendering(deferred);
        return *makeStages().getBloomHelper();
    }
};

TEST_F(BloomHelperTest, TheSourceFollowsTheSwitchesAndTheBloomQueueIsEmptiedEveryTime)
{
    struct Case
    {
        bool fromUI;
        bool fullscreen;
        bool deferred;
        bool attenuation;
        // The bloom queue drawn into 16; unit 1 of the bright pass (deferred only).
        bool queueDrawn;
        enum Flags
        {
            NoFlags,
            White,
            GBuffer
        } flags;
    };
    // The queue is drawn for a UI request, or when neither full-screen nor deferred is on. In the
    // deferred rows unit 1 gets white only for full-screen bloom outside the UI, otherwise the
    // G-buffer's first colour. So false, false, true skips 16 and reads the G-buffer.
    const Case cases[] = {
        {false, false, false, false, true, Case::NoFlags}, {false, true, false, true, false, Case::NoFlags},
        {false, false, true, false, false, Case::GBuffer}, {false, true, true, true, false, Case::White},
        {true, true, false, false, true, Case::NoFlags},   {true, true, true, true, true, Case::GBuffer},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(testing::Message() << each.fromUI << each.fullscreen << each.deferred);
        BloomHelper& bloom = helperMadeWith(each.deferred);
        switches().enableFullscreenBloom = each.fullscreen;
        m_pScene->sceneSettings().bloomIsAttenuation = each.attenuation;
        if (each.deferred)
        {
            // Made before the render, so that the rows expecting the G-buffer's colour find one.
            ASSERT_TRUE(targets().initDeferredRenderRT());
        }
        fullScreen("Bloom", Color(1.0f, 1.0f, 1.0f, 1.0f));

        const std::vector<std::uint32_t> begun = begunTargets([&] { bloom.render(each.fromUI); });
        std::vector<std::uint32_t> expected = {17, 18, 19, 7, 4};
        if (each.queueDrawn)
            expected.insert(expected.begin(), 16);
        EXPECT_EQ(begun, expected);
        EXPECT_TRUE(m_pScene->getRenderQueue("Bloom")->getRenderables().empty());

        Material& bright = *bloom.getBrightPassMaterial();
        EXPECT_EQ(bright.getShaderProgram()->getName(), each.deferred ? "PPBrightPassES3" : "PPBrightPass");
        EXPECT_EQ(bright.getShaderParamCount(), each.deferred ? 3u : 2u);
        // Indexed by Case::Flags, so the order here must stay that of the enum.
        const Texture* flags[] = {nullptr, TextureManager::defaultWhiteTexture(),
                                  targets().findRenderTarget(RTI_GBuffer) != nullptr
                                      ? targets().findRenderTarget(RTI_GBuffer)->getColourTexture(0)
                                      : nullptr};
        EXPECT_EQ(bright.getTexture(1), flags[each.flags]);
        EXPECT_EQ(uniformOf(*bloom.getCompositionMaterial(), "isAttenuation", 1),
                  (std::vector<float>{each.attenuation ? 1.0f : 0.0f}));
        // Keeps the deferred setting from outlasting the last row.
        m_pRoot->getRenderSettings().setDeferredRendering(false);
    }
}

TEST_F(BloomHelperTest, AFailedTargetSetUpLeavesThePictureAndIsTriedAgainAtTheNextRender)
{
    BloomHelper& bloom = helperMadeWith(false);
    fullScreen("Bloom", Color(1.0f, 1.0f, 1.0f, 1.0f));
    // With GL off the targets cannot be made. The queue is emptied all the same, so objects of the
    // failed frame are not carried into the next one.
    GLES2Dispatch::setGLOff(true);
    bloom.render(false);
    GLES2Dispatch::setGLOff(false);
    EXPECT_FALSE(bloom.isTargetsReady());
    EXPECT_TRUE(m_pScene->getRenderQueue("Bloom")->getRenderables().empty());
    // Nothing was queued again, yet 16 is begun: the switches decide that, not the queue's
    // contents.
    EXPECT_EQ(begunTargets([&] { bloom.render(false); }), (std::vector<std::uint32_t>{16, 17, 18, 19, 7, 4}));
    EXPECT_TRUE(bloom.isTargetsReady());
}

// The whole frame of a dark floor with one white square under full-screen Gaussian bloom,
// against the model of the bright pass, the filter and the composition.
TEST_F(BloomHelperTest, TheBloomOfABrightSquareIsTheModels)
{
    RenderStageManager& stages = makeStages();
    switches().enableBloom = true;
    switches().enableFullscreenBloom = true;
    switches().bloomBlurDeviation = 2.0f;
    switches().bloomBlurSampler = 4;
    switches().enableRenderEdge = false;
    quad("Scene", colourMaterial(Color(0.1f, 0.1f, 0.1f, 1.0f)), -1.0f, -1.0f, 1.0f, 1.0f, 0.5f)->addToRenderQueue();
    quad("Scene", colourMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)), -0.25f, -0.25f, 0.25f, 0.25f)->addToRenderQueue();
    stages.render();
    // The model's picture holds for these sizes only: a 64 by 48 scene and a bright pass 16 wide.
    ASSERT_EQ(targets().findRenderTarget(RTI_LDRSceneColorMap)->getWidth(), std::uint32_t(Width));
    ASSERT_EQ(targets().findRenderTarget(RTI_BrightPassMap)->getWidth(), std::uint32_t(Width / 4));
    const std::vector<std::uint8_t> expected = bloomModelImage("bloom");
    // A name the model lacks gives an empty picture, which must stop the test before the
    // comparison.
    ASSERT_EQ(expected.size(), std::size_t(Width) * Height * 4);
    const std::vector<std::uint8_t> actual = backBuffer();
    // Only the worst channel is reported. Its index splits into pixel and channel: 8328 / 4 is
    // 2082, which is 32 rows of 64 plus 34, so pixel (34, 32), channel 0.
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const int difference = std::abs(int(actual[i]) - int(expected[i]));
        if (difference > worst)
        {
            worst = difference;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, 2) << "pixel (" << worstAt / 4 % Width << ", " << worstAt / 4 / Width << ") channel "
                        << worstAt % 4 << " is " << int(actual[worstAt]) << ", the model says "
                        << int(expected[worstAt]);
    // The square covers rows 18 to 29, so row 32 lies outside it; the floor's 0.1 is about 26
    // there without bloom.
    EXPECT_GT(actual[(std::size_t(32) * Width + 32) * 4], 26 + 10) << "the bloom reaches past the square";
}
}
}
