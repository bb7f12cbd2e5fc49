// Scene windows drawn as one quad each: placement on their entity, the distance and view tests,
// and the root's switches.
#include "client/render/overlay/WorldWindowRender.h"

#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/gui/GUISystem.h"
#include "engine/math/Frustum.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "tests/client/worldwindow/WorldWindowViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
using ZEPH::Vector3;

class WorldWindowRenderTest : public ::testing::Test
{
protected:
    WorldWindowRenderTest() : camera(ZEPH::Camera::Perspective, false) { frustum = lookDownMinusZ(camera); }
    // Renderables go back to the manager before the manager itself is destroyed. The body of a
    // destructor runs before the members go, so the window map is still there to walk.
    ~WorldWindowRenderTest() override
    {
        for (auto& [name, window] : windows)
            tess->destroyStandardRenderable(window.renderable);
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
    }

    // 2 x 1 world units, free unless bound.
    ZEPH::GUISceneWindow& window(const char* name, const Vector3& position, std::int32_t boundId = -1)
    {
        // The name must be new to the map: a second call with the same one would overwrite the
        // renderable's pointer, and the destructor could no longer release the first. References
        // to other windows stay valid as more are added, since a std::map does not move its
        // entries.
        ZEPH::GUISceneWindow& made = windows[name];
        made.renderable = tess->createStandardRenderable(nullptr, 0);
        made.pixelWidth = 128.0f;
        made.pixelHeight = 64.0f;
        made.position = position;
        made.boundId = boundId;
        return made;
    }

    // Returns how many windows were drawn. Tests whose windows are all free leave the pose lookup
    // out.
    std::int32_t render(const WorldWindowPlacement::PoseOf& poseOf = {})
    {
        return WorldWindowRender::renderWorldWindows(windows, camera.getPosition(), frustum, poseOf);
    }

    // The renderable's CPU quads go with its upload, so the quad is written again here.
    static Vector3 corner(const ZEPH::GUISceneWindow& window, int index)
    {
        // Four corners of 24 bytes, each starting with its three position floats, so the index
        // must be 0 to 3.
        std::uint8_t quad[96];
        WorldWindowRender::sceneWindowQuad(window, quad);
        float position[3];
        std::memcpy(position, quad + index * 24, 12);
        return {position[0], position[1], position[2]};
    }

    ZEPH::TessManager* tess = ZEPH::Singleton<ZEPH::TessManager>::create();
    ZEPH::Camera camera;
    ZEPH::Frustum frustum;
    std::map<ZEPH::String, ZEPH::GUISceneWindow> windows;
};

void expectNear(const Vector3& got, const Vector3& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
}
}

TEST_F(WorldWindowRenderTest, ABoundWindowTakesItsEntitysPlaceAndTurnWithTheLocalTransformFirst)
{
    ZEPH::GUISceneWindow& bound = window("bound", Vector3::ZERO, 4);
    bound.relativeOffset = Vector3(0.0f, 1.0f, 0.0f);
    // Yaw 180 degrees turns the window by 0 about y: only the position moves.
    const auto poseOf = [](std::int32_t id, WorldWindowPlacement::EntityPose& pose) {
        // The pose is written for whatever id is asked, but the answer is true for id 4 alone, the
        // one the window is bound to.
        pose.position = Vector3(1.0f, 0.0f, -10.0f);
        pose.degrees = Vector3(0.0f, 180.0f, 0.0f);
        return id == 4;
    };
    EXPECT_EQ(render(poseOf), 1);
    EXPECT_TRUE(bound.bNeedRedraw);
    ASSERT_EQ(bound.renderable->quadCount, 1);
    // The entity at (1, 0, -10) plus the offset (0, 1, 0) puts the centre at (1, 1, -10). Half of
    // the 2 by 1 size then gives corner 0 at (2, 1.5) and corner 2 opposite at (0, 0.5).
    expectNear(corner(bound, 0), Vector3(2.0f, 1.5f, -10.0f));
    expectNear(corner(bound, 2), Vector3(0.0f, 0.5f, -10.0f));
    std::uint8_t quad[96];
    WorldWindowRender::sceneWindowQuad(bound, quad);
    float uv[2];
    // Skips one corner of 24 bytes, then 16 bytes of position and colour: the UV of corner 1,
    // which is the image's origin.
    std::memcpy(uv, quad + 24 + 16, 8);
    EXPECT_EQ(uv[0], 0.0f);
    EXPECT_EQ(uv[1], 0.0f);

    // A quarter turn of the entity's yaw stands the window's width along z.
    const auto turned = [](std::int32_t, WorldWindowPlacement::EntityPose& pose) {
        pose.position = Vector3(0.0f, 0.0f, -10.0f);
        pose.degrees = Vector3(0.0f, 90.0f, 0.0f);
        return true;
    };
    bound.relativeOffset = Vector3::ZERO;
    EXPECT_EQ(render(turned), 1);
    // The edge from corner 3 to corner 0 spans the width of 2. Its sign is left open; what counts
    // is that it lies along z with nothing left on x.
    const Vector3 across = corner(bound, 0) - corner(bound, 3);
    EXPECT_NEAR(std::abs(across.z), 2.0f, 1e-4f);
    EXPECT_NEAR(across.x, 0.0f, 1e-4f);
}

TEST_F(WorldWindowRenderTest, AWindowBoundToAMissingEntityKeepsItsLastPosition)
{
    ZEPH::GUISceneWindow& bound = window("bound", Vector3(0.0f, 0.0f, -10.0f), 9);
    bound.rotation = Vector3(0.0f, 0.5f, 0.0f);
    const auto nobody = [](std::int32_t, WorldWindowPlacement::EntityPose&) { return false; };
    // A failed lookup does not hide the window: it is still drawn, from the position and rotation
    // it already had, and both must come through unchanged.
    EXPECT_EQ(render(nobody), 1);
    EXPECT_EQ(bound.position, Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(bound.rotation, Vector3(0.0f, 0.5f, 0.0f));
}

TEST_F(WorldWindowRenderTest, FarOrUnseenWindowsAreSkippedUnlessAlwaysVisible)
{
    ZEPH::GUISceneWindow& far = window("far", Vector3(0.0f, 0.0f, -31.0f));
    ZEPH::GUISceneWindow& edge = window("edge", Vector3(0.0f, 0.0f, -30.0f));
    // Just 10 units away, so the view test is what drops it, while the window at 31 lies ahead and
    // fails on distance. A window at exactly 30 is still drawn.
    ZEPH::GUISceneWindow& behind = window("behind", Vector3(0.0f, 0.0f, 10.0f));
    ZEPH::GUISceneWindow& empty = window("empty", Vector3(0.0f, 0.0f, -5.0f));
    tess->destroyStandardRenderable(empty.renderable);
    // Cleared so that neither the pass nor the fixture's destructor reaches the destroyed
    // renderable.
    empty.renderable = nullptr;
    // Set beforehand to show that the pass clears the flag of a window it skips, rather than
    // leaving it alone.
    empty.bNeedRedraw = true;
    EXPECT_EQ(render(), 1);
    EXPECT_FALSE(far.bNeedRedraw);
    EXPECT_TRUE(edge.bNeedRedraw);
    EXPECT_FALSE(behind.bNeedRedraw);
    EXPECT_FALSE(empty.bNeedRedraw);
    far.bAlwaysVisible = true;
    behind.bAlwaysVisible = true;
    // Being always visible lifts both the distance test and the view test, but a window without a
    // renderable is still left out: edge, far and behind make 3.
    EXPECT_EQ(render(), 3);
    EXPECT_TRUE(far.bNeedRedraw);
    EXPECT_TRUE(behind.bNeedRedraw);
}

TEST_F(WorldWindowRenderTest, TheSceneStepDrawsNothingWhileEitherSwitchIsOff)
{
    ZEPH::Root* root = ZEPH::Root::create();
    ZEPH::GUISystem* gui = ZEPH::Singleton<ZEPH::GUISystem>::create();
    // This step takes its windows from the GUI system and its switches from the root, so the
    // fixture's own map plays no part here.
    ZEPH::GUISceneWindow& shown = gui->GetSceneWindows()["shown"];
    shown.renderable = tess->createStandardRenderable(nullptr, 0);
    shown.pixelWidth = 64.0f;
    shown.pixelHeight = 64.0f;
    shown.boundId = -1;
    shown.position = Vector3(0.0f, 0.0f, -5.0f);
    auto& switches = root->getRenderSettings().switches();
    struct Case
    {
        bool sceneGui;
        bool ui;
        bool drawn;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.sceneGui << c.ui);
        switches.enableRenderSceneGUI = c.sceneGui;
        switches.enableRenderUI = c.ui;
        // Cleared before each pass, so the flag read afterwards can come from that pass alone.
        shown.bNeedRedraw = false;
        WorldWindowRender::renderSceneWindows(0.0f, camera);
        EXPECT_EQ(shown.bNeedRedraw, c.drawn);
    }
    // The fixture's destructor walks its own map and would miss this window. It has to go before
    // the GUI system, whose map holds it.
    tess->destroyStandardRenderable(shown.renderable);
    ZEPH::Singleton<ZEPH::GUISystem>::destroy();
    ZEPH::Singleton<ZEPH::Root>::destroy();
}
}
