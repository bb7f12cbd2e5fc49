/*
 * Draws the post-process passes, singly or through their stage, and compares the scene colour with
 * pictures from a model file. The fixture puts the textures in place, makes the stages and offers
 * a way to write a model picture into the scene colour and to compare what is there afterwards. A
 * typical test writes a scene, sets switches, draws, then checks the targets begun, the uniforms
 * and the pixels. Other tests follow state that passes keep between frames, such as the loaded
 * lookup table and the speed line index. Script materials go through static functions that act on
 * the stage's own helper.
 */
#include "tests/engine/renderstage/RenderStageTestSupport.h"
#include "tests/support/ModelCases.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/image/ImageCodec.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/renderstage/PostProcessGameMatHelper.h"
#include "engine/renderstage/PostProcessInputs.h"
#include "engine/renderstage/PostProcessRenderStage.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
using GameMatHelper = PostProcessRenderStage::GameMatHelper;

// The model's record of that key and name, as bytes.
std::vector<std::uint8_t> postProcessModel(const std::string& key, const std::string& name)
{
    // Stays empty when no record matches, which callers notice as a wrong size.
    std::vector<std::uint8_t> bytes;
    TestSupport::readModelRecords(PELORIN_POST_PROCESS_MODEL_CASES, [&](const std::string& read, std::istream& fields) {
        std::string caseName;
        fields >> caseName;
        if (read != key || caseName != name)
            return;
        std::string hex;
        // Only "case" records have a width and a height before the hex. They must be read off
        // here, or the width would be taken for the picture's bytes.
        if (key == "case")
        {
            int width = 0;
            int height = 0;
            fields >> width >> height;
        }
        fields >> hex;
        bytes = TestSupport::bytesOfHex(hex);
    });
    return bytes;
}

// Keeps the stage under test, the pass that writes input pictures and the last input texture.
// Pictures can only be written once SetUp has made the stages, because the writer draws with the
// stage's quad.
class PostProcessPassesTest : public RenderStageFrameTest
{
protected:
    void SetUp() override
    {
        RenderStageFrameTest::SetUp();
        // Without a renderer m_stages and m_pPost stay null; TearDown uses neither.
        if (m_pRenderer == nullptr)
            return;
        m_pScene->shutdown();
        useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV", "UI", "Bloom", "Edge"});
        // The passes' textures are PNG files.
        ImageCodec::registerCodecs();
        namespace fs = std::filesystem;
        // The files are laid in the game folder before the stages are made, so they are there for
        // any pass that loads one at set-up.
        const fs::path game = fs::path(m_tree.path()) / "game";
        for (const char* name : {"vignette.png", "roundgradient.png", "radiation.png", "lut_identity.png"})
            fs::copy_file(fs::path(PELORIN_ENGINE_TEXTURES) / name, game / name, fs::copy_options::overwrite_existing);
        // This table comes out of the model file as the bytes of a whole PNG, not from the
        // engine's textures; the string only carries the bytes to the writer.
        const std::vector<std::uint8_t> swap = postProcessModel("file", "lut_swap.png");
        writeGameFile("lut_swap.png", std::string(swap.begin(), swap.end()));
        m_stages = &makeStages();
        m_pPost = static_cast<PostProcessRenderStage*>(m_stages->getRenderStageByID(PostProcessRenderStage::ID));
    }

    void TearDown() override
    {
        // The writer was built on the stage's quad buffers, so it is released before the base
        // tear-down takes the stages away.
        m_writer.release();
        m_input = nullptr;
        RenderStageFrameTest::TearDown();
        // Undone after the base tear-down, in the reverse order of set-up.
        ImageCodec::unregisterCodecs();
    }

    PostProcessRenderStage& post() { return *m_pPost; }
    PostProcessRenderStage::Passes& passes() { return m_pPost->passObjects(); }

    // The model's image of that name written into the scene colour, byte for byte.
    void writeScene(const std::string& name)
    {
        std::vector<std::uint8_t> bytes = postProcessModel("case", name);
        ASSERT_EQ(bytes.size(), std::size_t(Width) * Height * 4);
        // The engine's RGBA8 images lie in memory blue first.
        for (std::size_t i = 0; i < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
        // The bytes are swapped by now: a model pixel 10, 20, 30, 255 lies here as 30, 20, 10,
        // 255.
        Buffer pixels(bytes.size());
        std::memcpy(pixels.getData(), bytes.data(), bytes.size());
        // A test may write several pictures; the previous texture is given back before the next is
        // made.
        if (m_input != nullptr)
            TextureManager::Instance()->releaseResource(m_input, false);
        // The counter makes the names PostProcessInput1, PostProcessInput2 and so on, so no two
        // inputs of a test share a name.
        m_input = TextureManager::Instance()->createManual(("PostProcessInput" + std::to_string(++m_nInputs)).c_str(),
                                                            Texture::TT_2D, PF_RGBA8_UNORM, 6, Width, Height, 1, 1,
                                                            pixels, true);
        ASSERT_NE(m_input, nullptr);
        // Built on first use and kept for later pictures; only its texture changes from call to
        // call.
        if (!m_writer.material)
            m_writer.build(Material::create("PostProcessWriter"), "UpdateRenderTarget", 1,
                           post().getQuad().vertices.get(), post().getQuad().indices.get());
        // No clear is needed, as the writer's quad covers the whole target.
        targets().beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
        m_writer.material->setTexture(0, m_input);
        ASSERT_TRUE(m_writer.draw());
        targets().endRenderTarget(RTI_LDRSceneColorMap);
        // Tolerance 0 proves that the picture went in exactly, so a later difference comes from
        // the pass under test.
        ASSERT_TRUE(sceneIs(name, 0));
    }

    std::vector<std::uint8_t> scene()
    {
        targets().beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
        // Starts empty and relies on readPixels to size it; four bytes for each pixel are copied
        // out below.
        Buffer pixels(0);
        EXPECT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, pixels));
        targets().endRenderTarget(RTI_LDRSceneColorMap);
        const auto* bytes = static_cast<const std::uint8_t*>(pixels.getData());
        return std::vector<std::uint8_t>(bytes, bytes + std::size_t(Width) * Height * 4);
    }

    ::testing::AssertionResult sceneIs(const std::string& name, int tolerance)
    {
        // The sizes are compared first, so an unknown name, which gives no bytes, fails here and
        // is never indexed. The search stops at the first channel outside the tolerance; byte 6,
        // for example, is reported as pixel (1, 0), channel 2.
        const std::vector<std::uint8_t> expected = postProcessModel("case", name);
        const std::vector<std::uint8_t> actual = scene();
        if (expected.size() != actual.size())
            return ::testing::AssertionFailure() << "the model has no image " << name;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
                return ::testing::AssertionFailure()
                       << name << ": pixel (" << i / 4 % Width << ", " << i / 4 / Width << ") channel " << i % 4
                       << " is " << int(actual[i]) << ", the model says " << int(expected[i]);
        }
        return ::testing::AssertionSuccess();
    }

    Texture* sceneColour() { return colourOf(targets(), RTI_LDRSceneColorMap); }

    RenderStageManager* m_stages = nullptr;
    PostProcessRenderStage* m_pPost = nullptr;
    FullScreenPass m_writer;
    Texture* m_input = nullptr;
    int m_nInputs = 0;
};

TEST_F(PostProcessPassesTest, EachPassDrawsItsModelsFrame)
{
    struct Case
    {
        // Names the trace and also the model record that the result is compared with.
        const char* name;
        const char* input;
        // May be empty. Switches set by one row stay set for the next, which is harmless because
        // each row draws its one pass directly.
        std::function<void(RenderSwitches&)> set;
        std::function<void(PostProcessRenderStage::Passes&)> draw;
    };
    const Case cases[] = {
        {"fxaa", "edge_scene", nullptr, [](auto& passes) { passes.antiAliasing.draw(); }},
        {"diffusion", "scene", nullptr, [](auto& passes) { passes.diffusion.draw(); }},
        {"radial", "scene", nullptr, [](auto& passes) { passes.radialBlur.draw(); }},
        {"lut_identity", "scene", [](RenderSwitches& on) { on.lutTextureName = "lut_identity.png"; },
         [](auto& passes) { passes.colourLookup.draw(); }},
        {"lut_swap", "scene", [](RenderSwitches& on) { on.lutTextureName = "lut_swap.png"; },
         [](auto& passes) { passes.colourLookup.draw(); }},
        {"cover", "scene",
         [](RenderSwitches& on) {
             // A quarter of the height in half-transparent red; the script material test sets the
             // same values and expects the same picture.
             on.topBottomCoverHeight = 0.25f;
             const float red[] = {1.0f, 0.0f, 0.0f, 0.5f};
             std::copy(std::begin(red), std::end(red), on.topBottomCoverColor);
         },
         [](auto& passes) { passes.cover.draw(); }},
    };
    // The whole frame is drawn before any picture is written, since it would draw over one.
    m_stages->render();
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        writeScene(each.input);
        // Rows without switches hold an empty function, and calling that would throw.
        if (each.set)
            each.set(switches());
        each.draw(passes());
        EXPECT_TRUE(sceneIs(each.name, 2));
    }
    // The materials keep the uniforms of their last draw, so they can be read after the loop.
    EXPECT_EQ(uniformOf(*passes().radialBlur.getMaterial(), "strength", 1), std::vector<float>{0.012f});
    EXPECT_EQ(uniformOf(*passes().radialBlur.getMaterial(), "blurCenter", 2), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(uniformOf(*passes().cover.getMaterial(), "height", 1), std::vector<float>{0.25f});
}

TEST_F(PostProcessPassesTest, EveryPassProgramLinksAndEveryPassHasIt)
{
    for (const char* name : {"FXAA", "DiffusionX", "DiffusionY", "BlurForEdge", "MotionBlur", "RadialBlur", "Vignette",
                             "Glitch", "Lut", "PatternTorch", "PatternSpeedLine", "TopBottomCover"})
    {
        SCOPED_TRACE(name);
        ShaderProgram* program = programs().findShaderProgram(name);
        ASSERT_NE(program, nullptr);
        // Finding a program by name does not prove that it links, so it is bound as well.
        EXPECT_TRUE(program->bind());
    }
    // The element type is written out so that the pointers convert to the common base.
    for (SingleDrawPass* pass : std::initializer_list<SingleDrawPass*>{
             &passes().motionBlur, &passes().radialBlur, &passes().vignette, &passes().glitch,
             &passes().colourLookup, &passes().torch, &passes().speedLine, &passes().cover})
        EXPECT_NE(pass->getMaterial()->getShaderProgram(), nullptr) << pass->getMaterial()->getName();
    EXPECT_NE(passes().antiAliasing.getMaterial()->getShaderProgram(), nullptr);
}

TEST_F(PostProcessPassesTest, TheVignetteDrawsFromTheSmallestStrengthOn)
{
    m_stages->render();
    // With the edge pass off, only the vignette could begin a target here.
    switches().enableRenderEdge = false;
    writeScene("scene");
    EXPECT_EQ(begunTargets([&] { post().render(); }), std::vector<std::uint32_t>{}) << "strength 0: no draw";
    EXPECT_TRUE(sceneIs("scene", 0));

    struct Case
    {
        float strength;
        const char* model;
    };
    for (const Case& each : {Case{0.001f, "vignette"}, Case{0.5f, "vignette_half"}})
    {
        SCOPED_TRACE(each.strength);
        writeScene("scene");
        switches().enableVignette = false;
        // An update with the vignette off comes between the rows, so that the second does not
        // build on the first's 0.001. The update with it on must then reach exactly the maximum,
        // which the assertion below confirms before anything is drawn.
        m_pRoot->getRenderSettings().updateStrengths(1.0f);
        switches().enableVignette = true;
        switches().vignetteStrengthMax = each.strength;
        m_pRoot->getRenderSettings().updateStrengths(each.strength);
        ASSERT_EQ(m_pRoot->getRenderSettings().getVignetteStrength(), each.strength);
        // The pass draws into the scratch target 7, which is then copied into the scene colour 4.
        EXPECT_EQ(begunTargets([&] { post().render(); }), (std::vector<std::uint32_t>{7, 4}));
        EXPECT_EQ(uniformOf(*passes().vignette.getMaterial(), "Strength", 1), std::vector<float>{each.strength});
        EXPECT_TRUE(sceneIs(each.model, 2));
    }
}
// The edge object's own pixels keep the scene; around it its blurred colour is laid by alpha;
// further away nothing changes.
TEST_F(PostProcessPassesTest, TheEdgeOutlineLaysTheObjectsBlurredColourAroundIt)
{
    m_stages->render();
    writeScene("scene");
    // Kept because the checks below compare each area with the picture as it was before the
    // outline.
    const std::vector<std::uint8_t> before = scene();
    quad("Edge", colourMaterial(Color(1.0f, 0.0f, 0.0f, 1.0f)), -0.25f, -0.25f, 0.25f, 0.25f)->addToRenderQueue();
    EXPECT_EQ(begunTargets([&] { passes().edge.draw(); }), (std::vector<std::uint32_t>{24, 25, 4}));
    EXPECT_TRUE(m_pScene->getRenderQueue("Edge")->getRenderables().empty()) << "the pass empties its queue";
    // One pixel as a fraction of the width, here 1 / 64.
    EXPECT_FLOAT_EQ(passes().edge.getPixelSize().x, 1.0f / Width);
    const std::vector<std::uint8_t> after = scene();
    // Turns a pixel and a channel into a byte offset: (24, 18) with channel 1 is (18 * 64 + 24) *
    // 4 + 1 = 4705.
    const auto at = [](const std::vector<std::uint8_t>& image, int x, int y, int channel) {
        return int(image[(std::size_t(y) * Width + x) * 4 + channel]);
    };
    // The object covers pixels 24 to 39 across and 18 to 29 up.
    for (int y = 18; y < 30; ++y)
    {
        for (int x = 24; x < 40; ++x)
        {
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_EQ(at(after, x, y, channel), at(before, x, y, channel)) << x << ", " << y;
        }
    }
    // One pixel beyond each side of the object: left, right, below and above.
    for (const auto& [x, y] : {std::pair{23, 24}, std::pair{40, 24}, std::pair{32, 17}, std::pair{32, 30}})
    {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        // The blur of red on clear, laid by its alpha: green goes towards the object's 0.
        EXPECT_LT(at(after, x, y, 1), at(before, x, y, 1)) << "outlined just outside";
        EXPECT_EQ(at(after, x, y, 3), 255) << "the picture stays opaque";
    }
    // (10, 24) shares a row with the object but lies 14 pixels from its left edge, beyond the
    // blur's reach.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{60, 44}, std::pair{10, 24}})
    {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(at(after, x, y, channel), at(before, x, y, channel)) << x << ", " << y;
    }
}

TEST_F(PostProcessPassesTest, TheEdgeOutlineWithoutObjectsMakesNoTargetAndWithoutItsQueueSaysNothing)
{
    // The queue exists but is empty, so the pass returns before it makes its targets.
    EXPECT_EQ(begunTargets([&] { passes().edge.draw(); }), std::vector<std::uint32_t>{});
    EXPECT_FALSE(passes().edge.hasTargets());
    EXPECT_EQ(targets().findRenderTarget(RTT_EdgePassMap), nullptr);

    // Now the queue itself is gone. The queue group is set up by hand, because the stages are not
    // made again.
    m_pScene->shutdown();
    useQueues({"Scene", "Bloom"});
    m_pScene->initRenderQueueGroup();
    // Taken after the restart, so that only lines logged by the draw would count.
    const std::size_t logged = loggedTexts().size();
    EXPECT_EQ(begunTargets([&] { passes().edge.draw(); }), std::vector<std::uint32_t>{});
    EXPECT_EQ(loggedTexts().size(), logged);
    EXPECT_EQ(targets().findRenderTarget(RTT_EdgePassMap), nullptr);
}

TEST_F(PostProcessPassesTest, TheDiffusionStepFollowsTheScreenAndAFailedTargetIsTriedAgain)
{
    // The first draw fails to make its targets with GL off; the pass must not remember that as
    // final, as the draw after the resize shows.
    GLES2Dispatch::setGLOff(true);
    passes().diffusion.draw();
    GLES2Dispatch::setGLOff(false);
    EXPECT_FALSE(passes().diffusion.hasTargets());

    // The renderer and the targets are told the new size separately, and both have to agree before
    // the draw.
    m_pRenderer->setScreenSize(1280, 720);
    targets().onResize(1280, 720);
    ASSERT_EQ(targets().getScreenWidth(), 1280u);
    EXPECT_EQ(begunTargets([&] { passes().diffusion.draw(); }), (std::vector<std::uint32_t>{15, 14, 4}));
    EXPECT_TRUE(passes().diffusion.hasTargets());
    // The step has the same length in pixels on both axes: 0.001 * 1280 = 1.28 across, and 1.28 /
    // 720 = 0.0017778 up.
    EXPECT_FLOAT_EQ(passes().diffusion.getSampleStep().x, 0.001f);
    EXPECT_NEAR(passes().diffusion.getSampleStep().y, 0.0017778f, 1e-7f);
    EXPECT_EQ(targets().findRenderTarget(RTI_VerticalDiffusionMap)->getWidth(), 640u);

    // The step is worked out again at the next draw, so a changed switch takes effect without new
    // targets.
    switches().diffusionSampStep = 0.0f;
    passes().diffusion.draw();
    EXPECT_EQ(passes().diffusion.getSampleStep().x, 0.0f);
    EXPECT_EQ(passes().diffusion.getSampleStep().y, 0.0f);
}

// The root's clock at 60 Hz: the index moves on the first frame past the interval, and it keeps
// moving where 32 bits of microseconds wrap.
TEST_F(PostProcessPassesTest, TheSpeedLinesTurnByTheIntervalOnTheRootsClock)
{
    std::int64_t now = 0;
    // Replaces real time, so the clock moves only when frames() adds a step.
    m_pRoot->setMicrosecondClock([&] { return now; });
    switches().patternSpeedLine[0] = 0.5f;
    // Draws the given number of frames and returns the numbers, counted from 1, of those on which
    // the index moved.
    const auto frames = [&](int count, std::int64_t step) {
        std::vector<int> changes;
        for (int frame = 1; frame <= count; ++frame)
        {
            const std::int32_t before = passes().speedLine.getFrameIndex();
            now += step;
            passes().speedLine.draw();
            if (passes().speedLine.getFrameIndex() != before)
                changes.push_back(frame);
        }
        return changes;
    };
    // 18 frames are 299988 microseconds, just short of 0.3 seconds; the 19th makes 316654 and
    // turns the index. Each wait starts again at the frame that turned it, hence every 19th frame.
    std::vector<int> changes = frames(19 * 5, 16666);
    EXPECT_EQ(changes, (std::vector<int>{19, 38, 57, 76, 95}));
    EXPECT_EQ(passes().speedLine.getFrameIndex(), 1) << "0, 1, 2, 3, 0, 1";

    switches().patternSpeedLine[1] = 0.0f;
    EXPECT_EQ(frames(5, 16666).size(), 5u) << "interval 0: every frame";

    switches().patternSpeedLine[1] = 0.3f;
    // The clock stands 100000 microseconds before 2^32: six frames add 99996, so the seventh
    // passes it.
    now = (std::int64_t(1) << 32) - 100000;
    // One draw without a step lets the pass take in the jump of the clock, and a turn caused by
    // the jump is not counted below.
    frames(1, 0);
    // Turns fall on frames 19, 38 and 57 of the 60.
    EXPECT_EQ(frames(60, 16666).size(), 3u) << "on past the 32-bit wrap";
}

TEST_F(PostProcessPassesTest, MotionBlurIsAlwaysFullStrengthAndTheLookupLoadsOnlyOnAChange)
{
    m_stages->render();
    // Set to something other than 1 to show that the pass does not take its strength from this
    // switch.
    switches().motionBlurStrength = 0.3f;
    passes().motionBlur.draw();
    EXPECT_EQ(passes().motionBlur.getStrength(), 1.0f);
    EXPECT_EQ(uniformOf(*passes().motionBlur.getMaterial(), "Strength", 1), std::vector<float>{1.0f});

    // With the edge pass off, the begun targets and the loaded table below tell of the lookup
    // alone.
    switches().enableRenderEdge = false;
    switches().lutTextureName = "lut_identity.png";
    post().render();
    Texture* identity = passes().colourLookup.getLookup();
    ASSERT_NE(identity, nullptr);
    switches().lutTextureName = "";
    EXPECT_EQ(begunTargets([&] { post().render(); }), std::vector<std::uint32_t>{}) << "an empty name stops the pass";
    // The table stays loaded while the pass is stopped, so asking for the same name again needs no
    // second load.
    EXPECT_EQ(passes().colourLookup.getLookup(), identity);
    switches().lutTextureName = "lut_identity.png";
    post().render();
    EXPECT_EQ(passes().colourLookup.getLookup(), identity) << "loaded once";
    EXPECT_NE(TextureManager::Instance()->getByName("lut_identity.png"), nullptr);

    switches().lutTextureName = "lut_swap.png";
    post().render();
    EXPECT_NE(passes().colourLookup.getLookup(), identity);
    EXPECT_EQ(passes().colourLookup.getLoadedName(), "lut_swap.png");
    EXPECT_EQ(TextureManager::Instance()->getByName("lut_identity.png"), nullptr) << "the old table is released";
    // Unit 1 holds the table and has to follow the change; unit 0 holds the scene colour.
    EXPECT_EQ(passes().colourLookup.getMaterial()->getTexture(1), passes().colourLookup.getLookup());
}

// The passes that bind the scene colour once, at set-up, still read the resized one.
TEST_F(PostProcessPassesTest, AfterAResizeEveryPassReadsTheResizedSceneColour)
{
    Texture* before = sceneColour();
    targets().onResize(Width / 2, Height / 2);
    ASSERT_EQ(sceneColour()->getWidth(), std::uint32_t(Width / 2));
    // The resize has to keep the same Texture object, because passes hold on to its pointer from
    // set-up; with a new object they would go on reading the old one.
    EXPECT_EQ(sceneColour(), before);
    // The lookup and the cover read the scene at unit 0, the two pattern passes at unit 1.
    EXPECT_EQ(passes().colourLookup.getMaterial()->getTexture(0), sceneColour());
    EXPECT_EQ(passes().torch.getMaterial()->getTexture(1), sceneColour());
    EXPECT_EQ(passes().speedLine.getMaterial()->getTexture(1), sceneColour());
    EXPECT_EQ(passes().cover.getMaterial()->getTexture(0), sceneColour());
    // This pass takes the screen size when it draws, so its uniform can be checked only after a
    // draw.
    passes().radialBlur.draw();
    EXPECT_EQ(uniformOf(*passes().radialBlur.getMaterial(), "screenSize", 2),
              (std::vector<float>{float(Width / 2), float(Height / 2)}));
    EXPECT_EQ(passes().radialBlur.getMaterial()->getTexture(0), sceneColour());
}

TEST_F(PostProcessPassesTest, ScriptMaterialsRefuseAnUnknownProgramAndADuplicateName)
{
    GameMatHelper& helper = *post().getGameMatHelper();
    // The static functions work on the current helper, so the checks on this one mean something
    // only if they are the same.
    ASSERT_EQ(GameMatHelper::current(), &helper);
    EXPECT_TRUE(GameMatHelper::addMaterial("A", "TopBottomCover", "", ""));
    EXPECT_FALSE(GameMatHelper::addMaterial("B", "NoSuchProgram", "ScnSamp", ""));
    EXPECT_TRUE(logged("no shader program NoSuchProgram"));
    // Refused for its name even though the program differs; the checks below show that the first A
    // kept its own program.
    EXPECT_FALSE(GameMatHelper::addMaterial("A", "Vignette", "", "x"));
    EXPECT_TRUE(logged("A duplicated"));
    EXPECT_EQ(helper.size(), 1u);
    EXPECT_EQ(helper.find("B"), nullptr);
    EXPECT_EQ(helper.find("A")->pass.material->getShaderProgram()->getName(), "TopBottomCover");
    EXPECT_EQ(helper.find("A")->pass.material->getShaderParamCount(), 0u) << "no uniforms at all";
}

TEST_F(PostProcessPassesTest, ScriptMaterialsTakeTheBuiltInWordsAndTheirOwnFloats)
{
    GameMatHelper& helper = *post().getGameMatHelper();
    // Commas, spaces and semicolons all separate words. Each built-in word brings its own type,
    // and CamPosOld becomes the uniform camPosOld.
    ASSERT_TRUE(GameMatHelper::addMaterial("Built", "TopBottomCover", "ScnSamp, ScreenSize;CamPosOld", ""));
    std::vector<std::pair<std::string, std::uint32_t>> uniforms;
    for (const auto& param : helper.find("Built")->pass.material->getShaderParams())
        uniforms.emplace_back(param.name.c_str(), param.type);
    EXPECT_EQ(uniforms, (std::vector<std::pair<std::string, std::uint32_t>>{
                            {"ScnSamp", SPT_TEXTURE}, {"ScreenSize", SPT_VEC2}, {"camPosOld", SPT_VEC3}}));
    ASSERT_TRUE(GameMatHelper::addMaterial("Small", "TopBottomCover", "camPosOld", ""));
    EXPECT_EQ(helper.find("Small")->pass.material->getShaderParamCount(), 0u) << "matched with a capital C";

    // Names in the last argument are the script's own and start as single floats.
    ASSERT_TRUE(GameMatHelper::addMaterial("Own", "TopBottomCover", "ScreenSize", "first,second"));
    const GameMatHelper::Entry& own = *helper.find("Own");
    EXPECT_EQ(own.pass.material->getShaderParam("second").type, std::uint32_t(SPT_FLOAT));
    // Setting a value also changes the declared type, here from float to a vector of two.
    _setParam<Vector2>("Own", "second", Vector2(2.0f, 3.0f));
    EXPECT_EQ(own.pass.material->getShaderParam("second").type, std::uint32_t(SPT_VEC2));
    // The float overwrites only the first of the four stored values, so 1, 2, 3, 4 becomes 9, 2,
    // 3, 4, while the type goes back to a single float.
    _setParam<Vector4>("Own", "first", Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    _setParam<float>("Own", "first", 9.0f);
    const GameMatHelper::Param& first = own.params.find("first")->second;
    EXPECT_EQ(first.type, std::uint32_t(SPT_FLOAT));
    EXPECT_EQ(std::vector<float>(first.value, first.value + 4), (std::vector<float>{9.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(own.pass.material->getShaderParam("first").type, std::uint32_t(SPT_FLOAT));
    // The material points into the record, so a later _setParam reaches the draw without a copy;
    // the record must therefore not move while the material lives.
    EXPECT_EQ(own.pass.material->getShaderParam("first").values, first.value) << "read where the record lies";

    // Only names from the last argument can be set. ScreenSize was given as a built-in word, so
    // the call is logged and refused.
    _setParam<float>("Own", "ScreenSize", 1.0f);
    EXPECT_TRUE(logged("ScreenSize not specified by addMaterial"));
    _setParam<float>("Nobody", "first", 1.0f);
    EXPECT_TRUE(logged("Nobody not found"));
}

TEST_F(PostProcessPassesTest, ScriptMaterialsActivateInOrderAndDrawIntoOneScratchCopiedBackOnce)
{
    GameMatHelper& helper = *post().getGameMatHelper();
    for (const char* name : {"A", "B"})
        ASSERT_TRUE(GameMatHelper::addMaterial(name, "TopBottomCover", "ScnSamp", "CoverColor height"));
    GameMatHelper::activateMaterial("A", true);
    GameMatHelper::activateMaterial("B", true);
    // A repeated activation is logged and adds no second entry; A keeps its place at the front.
    GameMatHelper::activateMaterial("A", true);
    EXPECT_EQ(loggedCount("duplicated activate A"), 1);
    ASSERT_EQ(helper.getActive().size(), 2u);
    EXPECT_EQ(helper.getActive()[0], helper.find("A"));
    GameMatHelper::activateMaterial("Nobody", true);
    // Removing an active material also takes it off the active list, so B moves to the front and
    // no entry points at the removed A.
    GameMatHelper::removeMaterial("A");
    ASSERT_EQ(helper.getActive().size(), 1u);
    EXPECT_EQ(helper.getActive()[0], helper.find("B"));
    EXPECT_EQ(helper.find("A"), nullptr);

    // B is the cover of the model, set by a script; an empty C draws after it.
    _setParam<float>("B", "height", 0.25f);
    _setParam<Vector4>("B", "CoverColor", Vector4(1.0f, 0.0f, 0.0f, 0.5f));
    // Added but not yet activated, so the first frame below draws B alone.
    ASSERT_TRUE(GameMatHelper::addMaterial("C", "TopBottomCover", "", ""));
    m_stages->render();
    switches().enableRenderEdge = false;
    writeScene("scene");
    EXPECT_EQ(begunTargets([&] { post().render(); }), (std::vector<std::uint32_t>{7, 4}));
    EXPECT_TRUE(sceneIs("cover", 2));
    GameMatHelper::activateMaterial("C", true);
    // The frame before has covered the scene, so it is written afresh.
    writeScene("scene");
    // With two active materials the scratch target is still begun once and copied back once, not
    // once for each material.
    EXPECT_EQ(begunTargets([&] { post().render(); }), (std::vector<std::uint32_t>{7, 4})) << "one copy back";
    // Each is switched off by name; the list counts as inactive only when both are gone.
    GameMatHelper::activateMaterial("B", false);
    GameMatHelper::activateMaterial("C", false);
    EXPECT_FALSE(helper.hasActive());
}
}
}
