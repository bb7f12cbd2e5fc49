/*
 * Exercises the world renderer on a small block world and checks frame order, fog, sky, draw range
 * and the block lookup at the eye. The fixture brings up the engine singletons first and the
 * client world second, then swaps real renderer objects in through the application hooks. Tests
 * drive whole frames with updateCameraAndRender followed by finishAsync, or call a single stage
 * such as renderSky or setupFog directly. Results are read back from the recorded step list, the
 * scene manager's fog values and the renderer's getters. Time stands still unless a test moves the
 * fixture's clock.
 */
#include "client/cinemachine/Brain.h"
#include "client/cinemachine/VirtualCamera.h"
#include "client/render/global/RenderGlobal.h"
#include "client/render/sectiongrid/PrepareRenderBlocks.h"
#include "client/render/world/ActiveRenderInfo.h"
#include "client/render/world/RenderWorld.h"
#include "client/blockrender/VisualTessThread.h"
#include "engine/image/ImageCodec.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/LuaFunctionRef.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "tests/client/world/QuadronPickSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using QUADRON::RenderWorld;
using ZEPH::Vector3;

// SetUp defines this id as swimmable. Tests put it into cell (8, 70, 8), the one that holds Eye,
// to place the eye inside a liquid, and write 0 there to take it out again.
constexpr std::uint32_t WaterBlock = 7;

// A real render world in the client world object over a block map, with an engine root whose
// clock the test sets and the engine scene manager that receives the fog.
class RenderWorldFixture : public QuadronTest::QuadronPickFixture
{
protected:
    // The root and the scene manager exist before the base fixture builds the client, and TearDown
    // goes the other way round, so both outlive the client objects. The quadron pointer is used
    // only after the base set-up.
    void SetUp() override
    {
        root = ZEPH::Root::create();
        // The lambda reads nowUs at every call, so a test moves time just by assigning the field.
        root->setMicrosecondClock([this] { return nowUs; });
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        QuadronPickFixture::SetUp();
        defineBlock(WaterBlock, "{canSwim = true}");
        quadron->setViewerPosNow(Eye);
    }
    void TearDown() override
    {
        QuadronPickFixture::TearDown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }
    // This hook is what makes the static_cast in renderWorld() valid: the object behind
    // quadron->renderWorld must really be a RenderWorld.
    void installRenderWorld() override
    {
        QUADRON::Quadron::applicationHooks().createRenderWorld = [](QUADRON::Quadron& owner) {
            return new RenderWorld(owner);
        };
    }
    // A real RenderGlobal is needed for the sky steps to be reported, and the sky fixture's test
    // casts quadron->renderGlobal back to this type.
    void installRenderGlobal() override
    {
        QUADRON::Quadron::applicationHooks().createRenderGlobal = [](QUADRON::Quadron& owner) {
            return new QUADRON::RenderGlobal(&owner);
        };
    }
    RenderWorld& renderWorld() const { return *static_cast<RenderWorld*>(quadron->renderWorld); }

    // Every step of the next frames, with the script's render tick among them.
    void recordSteps()
    {
        // The observer and the Lua function below append to the same vector, so the list shows how
        // engine steps and script calls interleave. Nothing is cleared here: a test that records a
        // second time has to empty steps_ itself.
        renderWorld().setFrameObserver([this](const char* step) { steps_.emplace_back(step); });
        lua_State* L = quadron->world->getLuaState();
        // The closure keeps the bare address of steps_ as its first upvalue, so "note" may be
        // called only while the fixture is alive.
        lua_pushlightuserdata(L, &steps_);
        lua_pushcclosure(
            L,
            [](lua_State* state) {
                static_cast<std::vector<std::string>*>(lua_touserdata(state, lua_upvalueindex(1)))
                    ->emplace_back(luaL_checkstring(state, 1));
                return 0;
            },
            1);
        lua_setglobal(L, "note");
        // Two decimals hide the rounding of float arguments widened to Lua numbers: 0.02f and 0.5f
        // arrive as the text "0.02 0.50".
        run("function handle_render_tick(a, b) note(string.format('script handle_render_tick %.2f %.2f', a, b)) end");
    }

    // Truncates to cell (8, 70, 8), half a block away from each cell face.
    static constexpr Vector3 Eye{8.5f, 70.5f, 8.5f};
    ZEPH::Root* root = nullptr;
    ZEPH::SceneManager* scene = nullptr;
    std::int64_t nowUs = 0;
    std::vector<std::string> steps_;
};

TEST_F(RenderWorldFixture, ConstructionMakesTheSectionPipelineAndReadsNoGradingWithoutItsImage)
{
    RenderWorld& world = renderWorld();
    ASSERT_NE(world.getPrepareRenderBlocks(), nullptr);
    ASSERT_NE(world.getRasterizer(), nullptr);
    EXPECT_EQ(world.getFogBrightness(), 0.0f);
    for (const auto& entry : world.getColorGrading())
        EXPECT_EQ(entry, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    // The chunk range already follows the settings here, although the test has not rendered a
    // frame.
    EXPECT_EQ(world.getPrepareRenderBlocks()->getCurRenderChunkRange(),
              QUADRON::PrepareRenderBlocks::rangeFor(*quadron->gameSettings));
}

// An uncompressed 32-bit TGA, top row first, of side x side pixels; pixel i is (i, 2i, 255 - i,
// 128) as red, green, blue, alpha.
std::string gradingTga(int side)
{
    std::string bytes(18, '\0');
    // Type 2 is uncompressed true colour. The rest of the 18-byte header stays zero, meaning no id
    // field and no colour map.
    bytes[2] = 2;
    // Only the low bytes of width and height are written, here and at 14, so side must stay below
    // 256.
    bytes[12] = char(side);
    bytes[14] = char(side);
    bytes[16] = 32;
    // 0x20 puts the first row at the top and the low 8 states eight alpha bits. Without the
    // top-row bit the rows would be read bottom up and the pixel order would flip.
    bytes[17] = 0x28;
    // TGA stores a pixel as blue, green, red, alpha. Pixel 17 becomes 238, 34, 17, 128. Green
    // keeps just its low byte, so pixel 255 stores 510 & 255 = 254.
    for (int i = 0; i < side * side; ++i)
        bytes += {char(255 - i), char(2 * i), char(i), char(128)};
    return bytes;
}

TEST_F(RenderWorldFixture, TheColourGradingTableIsReadOnlyFromASixteenBySixteenImage)
{
    ZEPH::ImageCodec::registerCodecs();
    for (const int side : {16, 8})
    {
        SCOPED_TRACE(side);
        TempFolder tree;
        tree.write("game/colorGrading_1.tga", gradingTga(side));
        tree.write("root/.keep", "");
        TestRootPaths paths(tree.str("game"), tree.str("root"), tree.str("cache"));
        ZEPH::FileResourceManager files("grading");
        // The table is filled during construction, so a new renderer is built once the image and
        // the resource manager are in place; the fixture's own was made before them.
        RenderWorld world(*quadron);
        const auto& table = world.getColorGrading();
        if (side != 16)
        {
            // An 8 by 8 image has 64 pixels, so entry 17 would hold non-zero colours if the image
            // had been accepted in spite of its size.
            EXPECT_EQ(table[17], (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
            continue;
        }
        // The first pixel, the second pixel of the second row (16 + 1) and the last one, so a
        // wrong row length or row order shows up.
        for (const int i : {0, 17, 255})
        {
            EXPECT_FLOAT_EQ(table[i][0], float(i) / 255.0f);
            EXPECT_FLOAT_EQ(table[i][1], float((2 * i) & 255) / 255.0f);
            EXPECT_FLOAT_EQ(table[i][2], float(255 - i) / 255.0f);
            EXPECT_FLOAT_EQ(table[i][3], 128.0f / 255.0f);
        }
    }
    ZEPH::ImageCodec::unregisterCodecs();
}

TEST_F(RenderWorldFixture, AFrameRunsItsStepsInOrder)
{
    recordSteps();
    renderWorld().updateCameraAndRender(0.02f, 0.5f);
    // steps_ has no lock, so it is compared only after finishAsync.
    quadron->finishAsync();
    const std::vector<std::string> expected = {
        "(GT)setupCameraTransform",
        "(GT)handle_render_tick",
        "script handle_render_tick 0.02 0.50",
        "(GT)ActiveCameraUpdate",
        "(GT-RW)BuildMeshes",
        "stage1",
        "stage2",
        "beginFrame",
        "(GT-RW)renderSky",
        "updateSkyVisibility",
        "blockSky",
        "(GT-RW)changeActorPosition",
        "(GT-RW)preUpdateActors",
        "UpdateActors",
        "renderScenes",
        "renderObjects",
        "stage5",
        "RenderActors",
        "(GT-RW)renderParticles",
        "drawSelectionBox",
        "endFrame",
    };
    // The whole list is compared, so an added, missing, repeated or swapped step fails. The
    // script's tick falls after the camera transform and before the active camera update.
    EXPECT_EQ(steps_, expected);
    EXPECT_EQ(quadron->visualTessThread->getStage2Flag(), 1);
    EXPECT_EQ(quadron->visualTessThread->getStage5Flag(), 1);
}

// Three ways for a view entity to be unusable: an invalid position, the removed flag, and
// belonging to no map. Each must still run stages 1 and 2 and then close stage 5 with its flag at
// 0, where a normal frame leaves it at 1.
TEST_F(RenderWorldFixture, ALostViewEntityClosesTheFrameAfterThePipeline)
{
    QUADRON::EntityClient* unset = addEntity(Vector3(8.5f, 70.0f, 8.5f));
    // The node's own position, as an entity has it before it is placed.
    unset->MovableNode::setPosition(Vector3::INVALID);
    QUADRON::EntityClient* removed = addEntity(Vector3(8.5f, 70.0f, 8.5f));
    removed->setRemoved(true);
    // Owned by the test and not by a map, so the view entity has to be reset before this pointer
    // goes out of scope.
    auto mapless = std::make_unique<QUADRON::EntityClient>(boxConfig(btVector3(0.4f, 0.4f, 0.4f)), quadron->world, 999);
    for (QUADRON::EntityClient* entity : {unset, removed, mapless.get()})
    {
        SCOPED_TRACE(entity == unset ? "unset" : entity == removed ? "removed" : "in no map");
        quadron->setViewEntity(entity);
        steps_.clear();
        recordSteps();
        renderWorld().updateCameraAndRender(0.02f, 0.5f);
        quadron->finishAsync();
        // Must stop the test on failure: with fewer than three steps, size() - 3 would wrap around
        // and index far outside the vector.
        ASSERT_GE(steps_.size(), 3u);
        EXPECT_EQ(steps_[steps_.size() - 3], "stage1");
        EXPECT_EQ(steps_[steps_.size() - 2], "stage2");
        EXPECT_EQ(steps_.back(), "stage5 off") << "no sky, actors or objects";
        EXPECT_EQ(quadron->visualTessThread->getStage5Flag(), 0);
    }
    removed->setRemoved(false);
    quadron->setViewEntity(nullptr);
}

// Map id 99 leaves curMap null. The frame then ends before its first step, so not even the camera
// transform or the script tick is recorded.
TEST_F(RenderWorldFixture, WithoutAMapNothingIsDrawn)
{
    recordSteps();
    quadron->setCurMap(99, Eye);
    ASSERT_EQ(quadron->curMap, nullptr);
    renderWorld().updateCameraAndRender(0.02f, 0.5f);
    EXPECT_TRUE(steps_.empty());
}

TEST_F(RenderWorldFixture, TheFrameLimitSetsTheSkysTimeStamp)
{
    struct Case
    {
        std::int32_t limit;
        std::uint64_t period;
    };
    // A limit of 0 turns the stamp off. Otherwise the stamp is the previous frame's end plus the
    // period: with limit 1, the second frame gives 1000 + 8333333 = 8334333. A limit of -1 gets
    // the same period as 3.
    const Case cases[] = {{0, 0}, {1, 8333333}, {2, 28571428}, {3, 5000000}, {-1, 5000000}};
    RenderWorld& world = renderWorld();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        quadron->gameSettings->frameLimit = c.limit;
        for (std::int64_t nowMs : {1000, 1250})
        {
            // Has to be read before the frame, which overwrites it with its own end time.
            const std::uint64_t lastEnd = world.getLastRenderEnd();
            // The clock runs in microseconds while the stored end is in milliseconds, so 1250000
            // on the clock is expected back as 1250.
            nowUs = nowMs * 1000;
            world.updateCameraAndRender(0.02f, 0.5f);
            quadron->finishAsync();
            EXPECT_EQ(world.getSkyTimeStamp(), c.limit == 0 ? 0 : lastEnd + c.period);
            if (c.limit != 0)
            {
                EXPECT_EQ(world.getLastRenderEnd(), static_cast<std::uint64_t>(nowMs));
            }
        }
    }
}

TEST_F(RenderWorldFixture, TheRenderRangeGivesTheChunkRange)
{
    struct Case
    {
        std::int32_t specified;
        std::int32_t index;
        std::int32_t chunks;
    };
    // 17 blocks, the table's 144 and 192, and a range of 0 or less falling back to the table.
    const Case cases[] = {{17, 2, 2}, {0, 0, 10}, {-5, 1, 13}, {0, 2, 17}};
    // The expected counts equal the block range divided by 16, rounded down, plus one: 17 gives 2,
    // 144 gives 10, 192 gives 13. In the first case index 2 alone would give 17 chunks, so the
    // result 2 shows that a positive specified range wins over the index.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.specified);
        quadron->gameSettings->specifiedRenderRange = c.specified;
        quadron->gameSettings->renderRangeIndex = c.index;
        renderWorld().updateCameraAndRender(0.02f, 0.5f);
        quadron->finishAsync();
        EXPECT_EQ(renderWorld().getPrepareRenderBlocks()->getCurRenderChunkRange(), c.chunks);
    }
}

// Each line of the case file holds fifteen numbers: eight for the situation, three for the
// liquid's colour and four for the expected fog colour.
TEST_F(RenderWorldFixture, FogColourFollowsTheModel)
{
    std::ifstream cases(PELORIN_FOG_CASES);
    ASSERT_TRUE(cases.good()) << PELORIN_FOG_CASES;
    std::string line;
    int count = 0;
    while (std::getline(cases, line))
    {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        double worldTime = 0;
        float yaw = 0, pitch = 0, partial = 0, liquid[3] = {}, expected[4] = {};
        int option = 0, cloud = 0, inLiquid = 0, ticks = 0;
        in >> worldTime >> yaw >> pitch >> option >> cloud >> inLiquid >> ticks >> partial >> liquid[0] >> liquid[1] >>
            liquid[2] >> expected[0] >> expected[1] >> expected[2] >> expected[3];
        // A blank or short line fails here, so the case file must hold nothing but complete rows.
        ASSERT_FALSE(in.fail());
        quadron->world->setWorldTime(worldTime);
        // Both ends of the view interpolation get the same angles, so the partial tick cannot
        // change the direction looked in.
        quadron->viewerTo.yaw = quadron->viewerFrom.yaw = yaw;
        quadron->viewerTo.pitch = quadron->viewerFrom.pitch = pitch;
        quadron->gameSettings->renderRangeIndex = option;
        for (int i = 0; i < 3; ++i)
            root->getRenderSettings().switches().fogColorInLiquid[i] = liquid[i];
        // Written for every row, since the block from the row before would otherwise remain.
        setBlock(QUADRON::BlockPos{8, 70, 8}, inLiquid != 0 ? WaterBlock : 0);

        // A new renderer per row starts with fog brightness 0, so only this row's ticks count
        // towards it.
        RenderWorld world(*quadron);
        world.setCloudFog(cloud != 0);
        for (int i = 0; i < ticks; ++i)
            world.updateRenderer();
        world.updateFogColor(partial);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(world.getFogColor()[i], expected[i], 2e-3f) << "channel " << i;
        ++count;
    }
    // An empty case file would skip the loop and pass without having compared anything.
    EXPECT_GT(count, 0);
}

TEST_F(RenderWorldFixture, SetupFogGivesTheRangeOfTheCase)
{
    // Outside cloud and liquid, mode 1 starts the fog at 0.8 of the far distance (0.8 * 128 =
    // 102.4) and ends it at 128, while mode -1 runs from 0 to 102.4. Cloud is tested before
    // liquid: with both set, the density is 0 and not the liquid's 2.5.
    struct Case
    {
        std::int32_t mode;
        bool cloud;
        bool inLiquid;
        float start, end, density;
    };
    // Far is half the table's third range: 128.
    const Case cases[] = {
        {1, false, false, 102.4f, 128.0f, 1.0f},
        {-1, false, false, 0.0f, 102.4f, 1.0f},
        {1, true, false, 0.0f, 128.0f, 0.0f},
        {1, true, true, 0.0f, 128.0f, 0.0f},
        {1, false, true, 0.0f, 128.0f, 2.5f},
    };
    root->getRenderSettings().switches().fogDensityInLiquid = 2.5f;
    for (const Case& c : cases)
    {
        // Gives each case its own number: 10, -10, 12, 13 and 11.
        SCOPED_TRACE(c.mode * 10 + c.cloud * 2 + c.inLiquid);
        setBlock(QUADRON::BlockPos{8, 70, 8}, c.inLiquid ? WaterBlock : 0);
        renderWorld().setCloudFog(c.cloud);
        renderWorld().setupFog(c.mode, 0.5f);
        const float* param = scene->fog().param;
        EXPECT_FLOAT_EQ(param[0], c.start);
        EXPECT_FLOAT_EQ(param[1], c.end);
        EXPECT_FLOAT_EQ(param[2], c.density);
        EXPECT_EQ(param[3], 0.0f);
    }
}

TEST_F(RenderWorldFixture, FogBrightnessApproachesItsTargetATenthATick)
{
    RenderWorld& world = renderWorld();
    // Option 2 (the farthest) aims at 1 whatever the light; the step is a tenth of the distance.
    float expected = 0.0f;
    // The value goes 0.1, 0.19, 0.271 and so on, nearing 1 without a jump. The previous value must
    // be the one from before the tick.
    for (int tick = 0; tick < 5; ++tick)
    {
        const float previous = expected;
        expected += (1.0f - expected) * 0.1f;
        world.updateRenderer();
        EXPECT_FLOAT_EQ(world.getPrevFogBrightness(), previous);
        EXPECT_FLOAT_EQ(world.getFogBrightness(), expected);
    }
}

TEST_F(RenderWorldFixture, ACustomFogOrHiddenFogAppliesInTheEngineSky)
{
    scene->addSky({"sky"}, 0.0f, 24.0f, 1.0f);
    ASSERT_TRUE(scene->setSkyMode(2));
    QUADRON::GameSettings& settings = *quadron->gameSettings;
    settings.setCustomFog(5.0f, 50.0f, 0.5f, ZEPH::Vector3(0.25f, 0.5f, 0.75f), 0, 0.1f);
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    EXPECT_EQ(scene->fog().param[0], 5.0f);
    EXPECT_EQ(scene->fog().param[1], 50.0f);
    EXPECT_EQ(scene->fog().color[2], 0.75f);
    EXPECT_EQ(scene->fog().color[3], 1.0f);

    // The custom fog stays set, so the new range also shows that hiding the fog takes precedence
    // over it.
    settings.hideFog = true;
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    EXPECT_EQ(scene->fog().param[0], 1000.0f);
    EXPECT_EQ(scene->fog().param[1], 10000.0f);

    // Inside a liquid the block fog wins over both.
    setBlock(QUADRON::BlockPos{8, 70, 8}, WaterBlock);
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    // The same 0 to 128 range that setupFog gives for a liquid, with the custom and the hidden fog
    // both still switched on.
    EXPECT_EQ(scene->fog().param[0], 0.0f);
    EXPECT_EQ(scene->fog().param[1], 128.0f);
}

// Without an engine sky the block sky is drawn; with sky mode 2 the skybox is updated in its
// place. Visibility is updated first in both. With enableSkyShow off, none of these steps is
// reported.
TEST_F(RenderWorldFixture, TheSkyModeChoosesTheRenderGlobalsSkyOperations)
{
    recordSteps();
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    EXPECT_EQ(steps_, (std::vector<std::string>{"updateSkyVisibility", "blockSky"}));
    scene->addSky({"sky"}, 0.0f, 24.0f, 1.0f);
    ASSERT_TRUE(scene->setSkyMode(2));
    steps_.clear();
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    EXPECT_EQ(steps_, (std::vector<std::string>{"updateSkyVisibility", "updateSkybox"}));
    root->getRenderSettings().switches().enableSkyShow = false;
    steps_.clear();
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    EXPECT_TRUE(steps_.empty());
}

// The same with a tess manager (no renderer: nothing is uploaded), so that the render global
// makes its sky objects and their scene nodes.
class RenderWorldSkyFixture : public RenderWorldFixture
{
protected:
    void SetUp() override
    {
        ZEPH::Singleton<ZEPH::TessManager>::create();
        RenderWorldFixture::SetUp();
    }
    // The tess manager goes last, after the client whose sky objects were made with it.
    void TearDown() override
    {
        RenderWorldFixture::TearDown();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
    }
};

// The sky objects stay in the scene between frames: with the sky switched off they are hidden,
// not left as the last frame with the sky left them (drawn where its eye was); switched on again,
// the sky mode shows its own.
TEST_F(RenderWorldSkyFixture, TheSkySwitchedOffHidesTheSkyUntilItIsOnAgain)
{
    const auto& global = *static_cast<const QUADRON::RenderGlobal*>(quadron->renderGlobal);
    const ZEPH::SceneNode* const nodes[] = {global.getUpperSkyNode(), global.getLowerSkyNode(), global.getSunNode(),
                                            global.getMoonNode(),     global.getSkyboxNode(),   global.getGlowNode()};
    // The loops below dereference these nodes, so a missing one must end the test here.
    for (const ZEPH::SceneNode* node : nodes)
        ASSERT_NE(node, nullptr);
    // The nodes have to be seen visible first, or finding them hidden later would prove nothing.
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    ASSERT_TRUE(global.getUpperSkyNode()->isVisible()) << "the block sky shows its planes";
    ASSERT_TRUE(global.getSunNode()->isVisible());

    ZEPH::RenderSwitches& switches = root->getRenderSettings().switches();
    switches.enableSkyShow = false;
    // The first frame hides the nodes; the second shows that a further frame without sky does not
    // bring them back.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
        for (const ZEPH::SceneNode* node : nodes)
            EXPECT_FALSE(node->isVisible());
        EXPECT_TRUE(global.areCloudsHidden());
    }

    switches.enableSkyShow = true;
    renderWorld().renderSky(0.02f, 0.5f, 0, Eye);
    EXPECT_TRUE(global.getUpperSkyNode()->isVisible());
    EXPECT_TRUE(global.getLowerSkyNode()->isVisible());
    EXPECT_TRUE(global.getSunNode()->isVisible());
    EXPECT_TRUE(global.getMoonNode()->isVisible());
    // The sky mode is still the block sky, so turning the sky on again must not reveal every node.
    EXPECT_FALSE(global.getSkyboxNode()->isVisible());
}

// Fractions are cut off: (8.9, 70.9, 8.1) is cell (8, 70, 8), while x = 9.0 is already the next
// cell, which is empty. Coordinates such as 3e9 exceed a 32-bit integer, and converting them or
// NaN to one is undefined in C++, so they have to give 0 without relying on that conversion.
TEST_F(RenderWorldFixture, TheBlockAtTheEyeIsTheTruncatedCell)
{
    setBlock(QUADRON::BlockPos{8, 70, 8}, WaterBlock);
    EXPECT_EQ(renderWorld().getBlockIdAtEye(Vector3(8.9f, 70.9f, 8.1f)), WaterBlock);
    EXPECT_EQ(renderWorld().getBlockIdAtEye(Vector3(9.0f, 70.5f, 8.5f)), 0u);
    // A lost view's position, or one a script or a server sent far out, lies in no cell.
    for (const Vector3 far : {Vector3(3e9f, 70.0f, 8.0f), Vector3(8.0f, -3e38f, 8.0f),
                              Vector3(8.0f, 70.0f, std::numeric_limits<float>::quiet_NaN())})
        EXPECT_EQ(renderWorld().getBlockIdAtEye(far), 0u) << far.x << ", " << far.y << ", " << far.z;
}

TEST(ActiveRenderInfo, AxesFollowTheCameraAngles)
{
    struct Case
    {
        float yaw, pitch;
        bool mirrored;
        Vector3 horizontal, vertical;
    };
    // At yaw 90 the horizontal axis turns from +x to +z, and a pitch of 30 tilts the vertical axis
    // to (-sin 30, cos 30) = (-0.5, 0.866). Mirroring negates the horizontal axis and leaves the
    // vertical one alone.
    const Case cases[] = {
        {0.0f, 0.0f, false, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {90.0f, 30.0f, false, {0.0f, 0.0f, 1.0f}, {-0.5f, 0.8660254f, 0.0f}},
        {90.0f, 30.0f, true, {0.0f, 0.0f, -1.0f}, {-0.5f, 0.8660254f, 0.0f}},
        {0.0f, 0.0f, true, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    };
    using Info = QUADRON::ActiveRenderInfo;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw + c.pitch + c.mirrored);
        // The results are static members, so each call replaces the axes of the case before.
        Info::updateRenderInfo(c.yaw, c.pitch, c.mirrored);
        EXPECT_NEAR(Info::horizontalX, c.horizontal.x, 1e-6f);
        EXPECT_NEAR(Info::horizontalZ, c.horizontal.z, 1e-6f);
        EXPECT_NEAR(Info::verticalX, c.vertical.x, 1e-6f);
        EXPECT_NEAR(Info::verticalY, c.vertical.y, 1e-6f);
        EXPECT_NEAR(Info::verticalZ, c.vertical.z, 1e-6f);
    }
}

TEST_F(RenderWorldFixture, ABrainWithAStateDrivesTheCameraAndTheViewerInsteadOfTheViewerSetUp)
{
    ZEPH::Camera camera(ZEPH::Camera::Perspective, false);
    camera.setActive();
    // The fixture knows nothing of this singleton, so the test destroys it itself at the end.
    Cinemachine::Brain* brain = ZEPH::Singleton<Cinemachine::Brain>::create();
    brain->createVirtualCamera("main");
    recordSteps();
    renderWorld().updateCameraAndRender(0.02f, 0.5f);
    quadron->finishAsync();
    EXPECT_EQ(steps_.front(), "(GT)setupCameraTransform");  // no camera can act yet

    lua_State* L = quadron->world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, "return {type = 'HardLockToPosition', position = {1, 2, 3}}"), LUA_OK);
    // The chunk's returned table is on top of the Lua stack, where index -1 finds it. The
    // reference must therefore be made before lua_settop empties the stack.
    brain->getVirtualCamera("main")->setMutator(
        Cinemachine::Body, Cinemachine::VirtualCamera::createMutator(LUA_REGISTER::LuaFunctionRef(L, -1)));
    lua_settop(L, 0);
    steps_.clear();
    renderWorld().updateCameraAndRender(0.02f, 0.5f);
    quadron->finishAsync();
    // With a position to apply, the brain replaces the viewer's camera set-up:
    // setupCameraTransform no longer opens the frame, and both the camera and the viewer end up at
    // (1, 2, 3).
    EXPECT_EQ(steps_.front(), "(GT)handle_render_tick");
    EXPECT_EQ(camera.getPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(quadron->getViewerPos(), Vector3(1.0f, 2.0f, 3.0f));
    ZEPH::Singleton<Cinemachine::Brain>::destroy();
}
}
