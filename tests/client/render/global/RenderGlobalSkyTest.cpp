/*
 * Compares the sky that the render global places and colours with expected values from the
 * SkyModel tables. Each test sets the world's time or the camera, calls one or more update
 * methods, then reads nodes, colours and matrices back. Expected positions come from the viewer's
 * interpolated position, the same for the test and the render global because both use one partial
 * value. The skybox fixture adds a map, two block kinds and a main camera to the sky fixture. A
 * final group reads the materials' world matrices directly, without updating the nodes first.
 */
#include "client/render/global/RenderGlobal.h"

#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/block/BlockConfigClient.h"
#include "client/world/MapInstanceClient.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/mapstorage/BlockPos.h"
#include "tests/client/render/global/RenderGlobalSceneFixture.h"
#include "tests/client/render/global/SkyModelExpect.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

namespace
{
using QUADRON::RenderGlobal;
using ZEPH::Vector3;

constexpr Vector3 Eye{8.5f, 70.5f, -3.25f};
constexpr float Partial = 0.5f;

// The node's world values, derived now.
ZEPH::SceneNode& placed(ZEPH::SceneNode* node)
{
    // A node's world values are derived from its local ones by an update, so reading them straight
    // after a move could give the old place.
    node->update(false);
    return *node;
}

// A colour against the model's (r, g, b, a).
testing::AssertionResult matchesModel(const ZEPH::Vector4& actual, const float (&expected)[4])
{
    // Colour channels map in order, r to x through a to w. The first one more than 1e-6 off ends
    // the comparison and is named in the message.
    const float values[4] = {actual.x, actual.y, actual.z, actual.w};
    for (std::size_t i = 0; i < 4; ++i)
        if (std::abs(values[i] - expected[i]) > 1e-6f)
            return testing::AssertionFailure() << "channel " << i << ": " << values[i] << " against " << expected[i];
    return testing::AssertionSuccess();
}

// The render global of a client world object with a world, on the headless renderer.
class RenderGlobalSkyTest : public RenderGlobalSceneTest
{
protected:
    void SetUp() override
    {
        RenderGlobalSceneTest::SetUp();
        // A skip or fatal failure inside a called function returns from that function alone, so it
        // has to be checked here before going on.
        if (IsSkipped())
            return;
        makeClientWorld();
        if (HasFatalFailure())
            return;
        quadron->setViewerPosNow(Eye);
        global = std::make_unique<RenderGlobal>(quadron);
    }
    void TearDown() override
    {
        // The render global refers to the client world object, so it is released first.
        global.reset();
        destroyClientWorld();
        RenderGlobalSceneTest::TearDown();
    }
    QUADRON::WorldClient& world() const { return *quadron->world; }
    Vector3 eye() const { return quadron->viewerRenderPos(Partial); }

    std::unique_ptr<RenderGlobal> global;
};

TEST_F(RenderGlobalSkyTest, BlockSkyPlanesTakeTheSkyColourAroundTheEye)
{
    world().setWorldTime(6000.0);
    // Row 0 of the table is the noon case, matching the time set above.
    const SkyModel::LowerPlaneColourCase& noon = SkyModel::LowerPlaneColours[0];
    const ZEPH::Color sky = world().getSkyColor(eye(), Partial);
    // Stops the test if the world's own colour differs from the table, so that such a change is
    // not mistaken for an error in the render global.
    ASSERT_TRUE(matchesModel(ZEPH::Vector4(sky.r, sky.g, sky.b, sky.a), noon.sky)) << "the world's noon sky moved";
    global->updateBlockSky(Partial);
    EXPECT_TRUE(matchesModel(global->getUpperSkyPlane()->ambient, noon.sky));
    EXPECT_EQ(placed(global->getUpperSkyNode()).getWorldPosition(), eye());
    EXPECT_TRUE(matchesModel(global->getLowerSkyPlane()->ambient, noon.lower));
    // The lower plane's height depends on the world's horizon, so the row is looked up by it. An
    // unknown horizon fails below and prints its value.
    const auto* height = std::find_if(std::begin(SkyModel::LowerPlaneHeights), std::end(SkyModel::LowerPlaneHeights),
                                      [&](const auto& c) { return c.horizon == world().getHorizon(); });
    ASSERT_NE(height, std::end(SkyModel::LowerPlaneHeights)) << world().getHorizon();
    // The lower plane follows the eye in x and z only; its height comes from the table.
    EXPECT_EQ(placed(global->getLowerSkyNode()).getWorldPosition(), Vector3(eye().x, height->height, eye().z));
}

TEST_F(RenderGlobalSkyTest, SunAndMoonFollowTheSunAngleAtTheEye)
{
    // With the clock stopped these times give the sun angles 0 and 0.5 exactly.
    world().setTimeStopped(true);
    // The two times are half a day apart: 12000 / 24000 = 0.5, the difference between the two
    // angles.
    for (const double time : {6000.0, 18000.0})
    {
        SCOPED_TRACE(time);
        world().setWorldTime(time);
        const float angle = world().getSunAngle(Partial);
        const auto* expected = std::find_if(std::begin(SkyModel::SunAndMoon), std::end(SkyModel::SunAndMoon),
                                            [&](const auto& c) { return std::abs(c.angle - angle) < 1e-6f; });
        ASSERT_NE(expected, std::end(SkyModel::SunAndMoon)) << angle;
        global->updateSunAndMoon(Partial);
        // Sun and moon nodes share one orientation and one position, so a single table row serves
        // both.
        for (ZEPH::SceneNode* node : {global->getSunNode(), global->getMoonNode()})
        {
            SkyModel::expectNear(placed(node).getWorldOrientation(), expected->orientation);
            // No second update is needed, since placed has just derived this node's values.
            EXPECT_EQ(node->getWorldPosition(), eye());
        }
    }
}

TEST_F(RenderGlobalSkyTest, GlowShowsOnlyWithASunriseColour)
{
    QUADRON::WorldProvider& provider = world().getProvider();
    // Negative means not found yet. Time 0 is a valid find, so zero could not serve as the marker.
    double sunrise = -1.0;
    double noon = -1.0;
    // The first times of the day with and without a glow.
    for (double time = 0.0; time < 24000.0; time += 250.0)
    {
        world().setWorldTime(time);
        // The reference picks which variable this sample may fill: sunrise if the provider gives a
        // colour, noon if it returns null. Once filled, a variable is no longer negative and keeps
        // its first time. So noon here is merely the first sampled time without a glow.
        double& first = provider.getSunriseColor(world().getSunAngle(Partial), Partial) != nullptr ? sunrise : noon;
        if (first < 0.0)
            first = time;
    }
    ASSERT_GE(sunrise, 0.0);
    ASSERT_GE(noon, 0.0);

    world().setWorldTime(sunrise);
    global->renderSunriseGlow(Partial);
    EXPECT_TRUE(global->getGlowNode()->isVisible());
    EXPECT_EQ(placed(global->getGlowNode()).getWorldPosition(), eye());
    // The glow has two orientations, chosen by the sign of the sine of the sun's angle, so the
    // matching row is found by sign and not by the exact angle.
    const bool sineNegative = std::sin(world().getSunAngleRadians(Partial)) < 0.0f;
    const auto* orientation =
        std::find_if(std::begin(SkyModel::GlowOrientations), std::end(SkyModel::GlowOrientations),
                     [&](const auto& c) { return (std::sin(c.radians) < 0.0f) == sineNegative; });
    ASSERT_NE(orientation, std::end(SkyModel::GlowOrientations));
    SkyModel::expectNear(placed(global->getGlowNode()).getWorldOrientation(), orientation->orientation);
    ASSERT_NE(global->getGlow()->getRenderInput(), nullptr);
    EXPECT_EQ(global->getGlow()->getRenderInput()->vertexCount, 18u);

    // The glow is visible from the step before, so this shows that the call hides it and does not
    // merely leave it hidden.
    world().setWorldTime(noon);
    global->renderSunriseGlow(Partial);
    EXPECT_FALSE(global->getGlowNode()->isVisible());
}

// A map with a block of "ignoreSkybox" water and a main camera looking along +x.
class RenderGlobalSkyboxTest : public RenderGlobalSkyTest
{
protected:
    static constexpr std::uint32_t Water = 5;
    static constexpr std::uint32_t Stone = 6;

    void SetUp() override
    {
        RenderGlobalSkyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        map = dynamic_cast<QUADRON::MapInstanceClient*>(world().createMap(1, "sky#MEMORY#", false));
        // The cast gives null if the map is of another type, and the tests below write blocks
        // through this pointer.
        ASSERT_NE(map, nullptr);
        quadron->setCurMap(1, Eye);
        ASSERT_EQ(quadron->curMap, map);
        defineBlock(Water, "{ignoreSkybox = true}");
        defineBlock(Stone, "{}");
        if (ZEPH::CameraManager::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::CameraManager>::create();
        camera = ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
        camera->setWidth(100);
        camera->setHeight(100);
        camera->setDirection(Vector3(1.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        // The render global and the world go first, while the camera manager still exists.
        RenderGlobalSkyTest::TearDown();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }
    void defineBlock(std::uint32_t id, const std::string& table)
    {
        lua_State* L = world().getLuaState();
        // The chunk leaves its table on top of the Lua stack, where loadBlockConfig reads it at
        // index -1. The stack is emptied afterwards so that definitions do not pile up.
        ASSERT_EQ(luaL_dostring(L, ("return " + table).c_str()), LUA_OK);
        EXPECT_TRUE(world().getBlockConfigManager()->loadBlockConfig(L, id, -1, false));
        lua_settop(L, 0);
    }
    bool skyboxShownAt(const Vector3& position)
    {
        // The order matters: the camera has to be updated after the move, and before updateSkybox
        // reads it.
        camera->setPosition(position);
        camera->update();
        global->updateSkybox();
        return global->getSkyboxNode()->isVisible();
    }

    QUADRON::MapInstanceClient* map = nullptr;
    ZEPH::CameraMain* camera = nullptr;
};

TEST_F(RenderGlobalSkyboxTest, SkyboxSitsAtTheCameraWithAPerspectiveMatrix)
{
    EXPECT_TRUE(skyboxShownAt(Vector3(2.5f, 40.25f, 3.5f)));
    EXPECT_EQ(placed(global->getSkyboxNode()).getWorldPosition(), Vector3(2.5f, 40.25f, 3.5f));
    EXPECT_EQ(ZEPH::getSkyboxViewProjection(), camera->getViewProjectionMatrix());

    // Kept by value, because the camera's matrix changes with the projection mode.
    const ZEPH::Matrix4 perspective = camera->getViewProjectionMatrix();
    camera->setProjectionMode(ZEPH::Camera::Orthographic);
    camera->update();
    // Without this difference the next expectation would prove nothing.
    ASSERT_NE(camera->getViewProjectionMatrix(), perspective);
    global->updateSkybox();
    // The skybox is drawn with the perspective matrix even under an orthographic camera, and the
    // camera must come out of the call still orthographic.
    EXPECT_EQ(ZEPH::getSkyboxViewProjection(), perspective);
    EXPECT_TRUE(camera->isOrthographic());
}

TEST_F(RenderGlobalSkyboxTest, SkyboxHidesInsideAnIgnoringBlockByItsHeightOrCover)
{
    // Three separate columns: bare water at x = 2, water under stone at x = 5, and bare stone at x
    // = 8.
    map->setBlockIdSimple(QUADRON::BlockPos{2, 40, 3}, Water);
    map->setBlockIdSimple(QUADRON::BlockPos{5, 40, 3}, Water);
    map->setBlockIdSimple(QUADRON::BlockPos{5, 41, 3}, Stone);
    map->setBlockIdSimple(QUADRON::BlockPos{8, 40, 3}, Stone);
    // A full block hides it wherever the camera is inside; stone above hides it too.
    EXPECT_FALSE(skyboxShownAt(Vector3(2.5f, 40.9f, 3.5f)));
    // At y = 40.9 the camera is in block 40, 0.9 of the way up and so below the top of a full
    // block at 1.0.
    EXPECT_FALSE(skyboxShownAt(Vector3(5.5f, 40.9f, 3.5f)));
    // Blocks that do not ignore the skybox, and air, leave it shown.
    EXPECT_TRUE(skyboxShownAt(Vector3(8.5f, 40.5f, 3.5f)));
    // y = 41.5 falls in block 41, the air above the bare water.
    EXPECT_TRUE(skyboxShownAt(Vector3(2.5f, 41.5f, 3.5f)));
}

TEST(RenderGlobalModelHeight, IsTheTopOfTheQuadsOrAFullBlock)
{
    QUADRON::BlockConfigClient config;
    // A configuration without quads counts as a full block.
    EXPECT_EQ(RenderGlobal::getBlockModelHeight(config), 1.0f);
    config.quads.resize(2);
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The quads' tops are 0.25 and 0.625, and the larger occurs in a single vertex of the
        // second quad, so the result is right only if every vertex of every quad is looked at.
        config.quads[0].vertices[i].position = Vector3(0.0f, i < 2 ? 0.0f : 0.25f, 0.0f);
        config.quads[1].vertices[i].position = Vector3(1.0f, i == 3 ? 0.625f : 0.125f, 1.0f);
    }
    EXPECT_EQ(RenderGlobal::getBlockModelHeight(config), 0.625f);
}
}

namespace
{
// The world matrix the object's material draws with, as it stands: nothing derives it later.
Vector3 drawnTranslation(const ZEPH::TessObject& object)
{
    // A missing parameter gives (-1, -1, -1), so the comparison fails without reading through
    // null.
    const auto* matrix = static_cast<const ZEPH::Matrix4*>(object.getMaterial()->findShaderParamValue("matWorld"));
    return matrix != nullptr ? matrix->getTranslation() : Vector3(-1.0f, -1.0f, -1.0f);
}

TEST_F(RenderGlobalSkyTest, TheSkyObjectsDrawAtTheirNodesNewPlaceInTheSameFrame)
{
    world().setWorldTime(0.0);
    global->updateBlockSky(Partial);
    global->updateSunAndMoon(Partial);
    global->renderSunriseGlow(Partial);
    // The nodes are deliberately not passed through placed here, as that would update them and
    // hide a matrix left at the old place.
    EXPECT_EQ(drawnTranslation(*global->getUpperSkyPlane()), eye());
    EXPECT_EQ(drawnTranslation(*global->getLowerSkyPlane()), Vector3(eye().x, -1.0f, eye().z));
    EXPECT_EQ(drawnTranslation(*global->getSun()), eye());
    EXPECT_EQ(drawnTranslation(*global->getMoon()), eye());
    EXPECT_EQ(drawnTranslation(*global->getGlow()), eye());
}
}
