/*
 * Checks the block bloom stage through the order of the targets it begins and through pixels read
 * back from the scene colour. The tests follow its life: the state it holds after start, the
 * single frame a pending request draws, and the recipe of drawing into a scratch target and
 * copying back. Stages are made first in each test, since they provide the targets and programs
 * that everything after uses.
 */
#include "tests/engine/renderstage/RenderStageTestSupport.h"
#include "tests/engine/gles2/GLES2TestSupport.h"

#include "engine/renderstage/BloomBlockRenderStage.h"
#include "engine/renderstage/FullScreenPass.h"

namespace ZEPH
{
namespace
{
using BloomBlockStageTest = RenderStageFrameTest;

// The cast is unchecked, so it relies on the manager keeping a BloomBlockRenderStage under that
// ID.
BloomBlockRenderStage& blockStage(RenderStageManager& stages)
{
    return static_cast<BloomBlockRenderStage&>(*stages.getRenderStageByID(BloomBlockRenderStage::ID));
}

TEST_F(BloomBlockStageTest, AfterStartItHoldsItsMaterialAndNoTargetAndAFrameDrawsNothing)
{
    RenderStageManager& stages = makeStages();
    BloomBlockRenderStage& block = blockStage(stages);
    ASSERT_NE(block.getMaterial(), nullptr);
    EXPECT_EQ(block.getMaterial()->getName(), "MaterialBloomBlock");
    EXPECT_EQ(block.getMaterial()->getShaderProgram()->getName(), "FetchBloomBlock");
    EXPECT_FALSE(block.getMaterial()->getBlendState()->getDesc().blendEnable);
    EXPECT_FALSE(block.getMaterial()->getDepthState()->getDesc().depthEnable);
    EXPECT_EQ(targets().findRenderTarget(RTI_BlockBloom), nullptr);
    // Counting starts after set-up, so only GL calls made by render() itself are seen.
    GLCallCounter counter;
    block.render();
    EXPECT_EQ(counter.total(), 0);
    EXPECT_EQ(targets().findRenderTarget(RTI_BlockBloom), nullptr);
}

// A grey scene under the block bloom's parameters (threshold 0.01, intensity 2): the pending
// frame fetches it, blooms it over itself and copies it back brighter.
TEST_F(BloomBlockStageTest, APendingFrameMakesTheTargetComposesCopiesBackAndClearsTheFlag)
{
    RenderStageManager& stages = makeStages();
    BloomBlockRenderStage& block = blockStage(stages);
    // Begin with a clear, then end, fills the target without a draw; 0.25 becomes about 64 in
    // eight bits.
    targets().beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.25f, 0.25f, 0.25f, 1.0f), false, 1.0f, false, 0);
    targets().endRenderTarget(RTI_LDRSceneColorMap);
    block.setPending();
    const std::vector<std::uint32_t> begun = begunTargets([&] { block.render(); });
    // 23 is begun twice, for the fetched scene and again for the composition over it; 4, the scene
    // colour, comes last as the copy back.
    EXPECT_EQ(begun, (std::vector<std::uint32_t>{23, 17, 18, 19, 23, 4}));
    EXPECT_TRUE(block.isTargetMade());
    EXPECT_FALSE(block.isPending());
    // Begun without a clear this time, or the picture to be read would be wiped.
    targets().beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
    EXPECT_GT(pixelAt(Width / 2, Height / 2)[0], 64 + 20) << "the bloom was added and copied back";

    EXPECT_TRUE(begunTargets([&] { block.render(); }).empty()) << "one pass a request";
}

// The single-draw recipe: the pass draws into the scratch target and the result is copied into
// the scene colour.
TEST_F(BloomBlockStageTest, ADrawThroughTheScratchTargetLandsInTheSceneColour)
{
    makeStages();
    ScreenQuad quad;
    ASSERT_TRUE(quad.buildBuffers());
    FullScreenPass pass;
    // The pass is handed plain pointers to the quad's buffers; the quad is declared first and so
    // is destroyed after it.
    pass.build(Material::create("ScratchFetch"), "FetchBloomBlock", 1, quad.vertices.get(), quad.indices.get());
    const std::int32_t unit = 0;
    pass.material->addShaderParam("texSampler", SPT_TEXTURE, &unit, 1, 0);
    makeTarget(91, Width, Height);
    targets().beginRenderTarget(91, true, Color(0.0f, 0.0f, 1.0f, 1.0f), false, 1.0f, false, 0);
    targets().endRenderTarget(91);
    const std::vector<std::uint32_t> begun = begunTargets([&] {
        drawThroughScratch(pass, [&](Material& material) {
            material.setTexture(0, targets().findRenderTarget(91)->getColourTexture(0));
        });
    });
    EXPECT_EQ(begun, (std::vector<std::uint32_t>{7, 4}));
    targets().beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
    EXPECT_TRUE(pixelIs(3, 3, {0, 0, 255, 255}));
    pass.release();
}
}
}
