#include "client/render/global/RenderGlobal.h"
#include "client/render/global/SkyGeometry.h"

#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/engine/tess/TessPassesFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using QUADRON::RenderGlobal;
using ZEPH::Vector3;

constexpr Vector3 Eye{8.5f, 70.5f, -3.25f};
constexpr float Partial = 0.5f;

// The node's world values, derived now.
ZEPH::SceneNode& placed(ZEPH::SceneNode* node)
{
    node->update(false);
    return *node;
}

void expectNear(const ZEPH::Quaternion& actual, const ZEPH::Quaternion& expected)
{
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The render global of a client world object with a world, on the headless renderer.
class RenderGlobalSkyTest : public ZEPH::TessPassesTest
{
protected:
    void SetUp() override
    {
        TessPassesTest::SetUp();
        if (m_pRenderer == nullptr)
            GTEST_SKIP() << "no headless renderer";
        m_pTess->initRenderQueues();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        QuadronTest::installRecordingRenderWorld();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->worldName = "g1";
        ASSERT_TRUE(quadron->init());
        quadron->initWorld("", nullptr);
        ASSERT_NE(quadron->world, nullptr);
        quadron->setViewerPosNow(Eye);
        global = std::make_unique<RenderGlobal>(quadron);
    }
    void TearDown() override
    {
        global.reset();
        if (quadron != nullptr)
            ZEPH::Singleton<QUADRON::Quadron>::destroy();
        QUADRON::Quadron::applicationHooks() = {};
        if (scene != nullptr)
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        TessPassesTest::TearDown();
    }
    QUADRON::WorldClient& world() const { return *quadron->world; }
    Vector3 eye() const { return quadron->viewerRenderPos(Partial); }

    ZEPH::SceneManager* scene = nullptr;
    QUADRON::Quadron* quadron = nullptr;
    std::unique_ptr<RenderGlobal> global;
};

TEST_F(RenderGlobalSkyTest, BlockSkyPlanesTakeTheSkyColourAroundTheEye)
{
    world().setWorldTime(6000.0);
    global->updateBlockSky(Partial);
    const ZEPH::Color sky = world().getSkyColor(eye(), Partial);
    EXPECT_EQ(global->getUpperSkyPlane()->ambient, ZEPH::Vector4(sky.r, sky.g, sky.b, sky.a));
    EXPECT_EQ(placed(global->getUpperSkyNode()).getWorldPosition(), eye());
    const ZEPH::Color lower = QUADRON::lowerSkyPlaneColour(sky);
    EXPECT_EQ(global->getLowerSkyPlane()->ambient, ZEPH::Vector4(lower.r, lower.g, lower.b, 1.0f));
    // Horizons of 0 and 63 both leave the lower plane at -1.
    EXPECT_EQ(placed(global->getLowerSkyNode()).getWorldPosition(), Vector3(eye().x, -1.0f, eye().z));
}

TEST_F(RenderGlobalSkyTest, SunAndMoonFollowTheSunAngleAtTheEye)
{
    for (const double time : {0.0, 6000.0, 18000.0})
    {
        SCOPED_TRACE(time);
        world().setWorldTime(time);
        global->updateSunAndMoon(Partial);
        const ZEPH::Quaternion expected = QUADRON::sunAndMoonOrientation(world().getSunAngle(Partial));
        for (ZEPH::SceneNode* node : {global->getSunNode(), global->getMoonNode()})
        {
            expectNear(placed(node).getWorldOrientation(), expected);
            EXPECT_EQ(node->getWorldPosition(), eye());
        }
    }
}

TEST_F(RenderGlobalSkyTest, GlowShowsOnlyWithASunriseColour)
{
    QUADRON::WorldProvider& provider = world().getProvider();
    double sunrise = -1.0;
    double noon = -1.0;
    // The first times of the day with and without a glow.
    for (double time = 0.0; time < 24000.0; time += 250.0)
    {
        world().setWorldTime(time);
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
    expectNear(placed(global->getGlowNode()).getWorldOrientation(),
               QUADRON::sunriseGlowOrientation(world().getSunAngleRadians(Partial)));
    ASSERT_NE(global->getGlow()->getRenderInput(), nullptr);
    EXPECT_EQ(global->getGlow()->getRenderInput()->vertexCount, 18u);

    world().setWorldTime(noon);
    global->renderSunriseGlow(Partial);
    EXPECT_FALSE(global->getGlowNode()->isVisible());
}
}
