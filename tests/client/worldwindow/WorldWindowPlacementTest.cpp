// GUI windows placed in the world: the pixel-to-world matrix of world windows free and on an
// entity, the head world window's steepness and distance tests, and the head window's quad.
#include "client/worldwindow/WorldWindowPlacement.h"

#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/gui/GUISystem.h"
#include "engine/math/Frustum.h"
#include "engine/math/Math.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "tests/client/worldwindow/WorldWindowViewCamera.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
using ZEPH::Vector3;
namespace Placement = WorldWindowPlacement;

// The rotations of a point as the engine's matrices turn row vectors, written out.
Vector3 aboutX(const Vector3& p, float a)
{
    return {p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
}
Vector3 aboutY(const Vector3& p, float a)
{
    return {p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)};
}
Vector3 aboutZ(const Vector3& p, float a)
{
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z};
}
// Roll first, then pitch, then yaw; rotation holds pitch, yaw, roll.
Vector3 turned(const Vector3& p, const Vector3& rotation, const Vector3& translation)
{
    return aboutY(aboutX(aboutZ(p, rotation.z), rotation.x), rotation.y) + translation;
}

Vector3 pixelInWorld(const ZEPH::Matrix4& matrix, float x, float y)
{
    const ZEPH::Vector4 world = matrix.transform(ZEPH::Vector4(x, y, 0.0f, 1.0f));
    return {world.x, world.y, world.z};
}

void expectNear(const Vector3& got, const Vector3& expected)
{
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
}

// A GUI system over real windows, and a camera at the origin looking down -z.
class WorldWindowTest : public GUIWindowFixture
{
protected:
    WorldWindowTest() : gui(ZEPH::Singleton<ZEPH::GUISystem>::create()), camera(ZEPH::Camera::Perspective, false)
    {
        frustum = QUADRON::lookDownMinusZ(camera);
    }
    ~WorldWindowTest() override { ZEPH::Singleton<ZEPH::GUISystem>::destroy(); }

    ZEPH::WorldGUIWindow& worldWindow(const char* name, float width, float height, const Vector3& rotationDegrees,
                                      const Vector3& position, std::int32_t boundId)
    {
        EXPECT_TRUE(gui->CreateWorldWindow(name, make(name), width, height, rotationDegrees, position, boundId));
        return gui->GetWorldWindows()[name];
    }

    void placeAll(const Placement::PoseOf& poseOf = {})
    {
        Placement::placeWorldWindows(gui->GetWorldWindows(), frustum, poseOf);
    }

    ZEPH::GUISystem* gui;
    ZEPH::Camera camera;
    ZEPH::Frustum frustum;
};

TEST_F(WorldWindowTest, TextureSidesAreTheSmallestPowerOfTwoOfTheSize)
{
    const struct
    {
        float width;
        std::uint32_t side;
    } cases[] = {{1.5f, 128}, {0.01f, 2}, {2.01f, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(worldWindow("sized", c.width, 1.0f, Vector3(), Vector3(), -1).textureWidth, c.side) << c.width;
}

TEST_F(WorldWindowTest, ThePixelMatrixTakesTheTextureCornersOntoTheWindow)
{
    const float hw = 1.0f;
    const float hh = 0.5f;
    const Vector3 corners[3] = {{hw, -hh, 0.0f}, {-hw, -hh, 0.0f}, {-hw, hh, 0.0f}};
    const float toRadians = ZEPH::Math::PI / 180.0f;

    // Free: its own rotation (degrees at creation) and position.
    ZEPH::WorldGUIWindow& free = worldWindow("free", 2.0f, 1.0f, Vector3(20.0f, 30.0f, 40.0f), Vector3(1, 2, -10), -1);
    // Bound: the creation's values become the local ones; the entity gives the rest.
    ZEPH::WorldGUIWindow& bound = worldWindow("bound", 2.0f, 1.0f, Vector3(10.0f, -15.0f, 5.0f), Vector3(0, 1, 0), 7);
    const Placement::EntityPose entity{Vector3(-2.0f, 0.5f, -12.0f), Vector3(25.0f, 60.0f, -35.0f)};
    placeAll([&](std::int32_t id, Placement::EntityPose& pose) {
        if (id != 7)
            return false;
        pose = entity;
        return true;
    });
    const Vector3 entityRotation(-entity.degrees.x * toRadians, ZEPH::Math::PI - entity.degrees.y * toRadians,
                                 -entity.degrees.z * toRadians);
    struct Case
    {
        const char* what;
        const ZEPH::WorldGUIWindow& window;
        Vector3 rotation, position, localRotation, localOffset;
    };
    const Case cases[] = {
        {"free", free, Vector3(20.0f, 30.0f, 40.0f) * toRadians, Vector3(1, 2, -10), Vector3(), Vector3()},
        {"bound", bound, entityRotation, entity.position, Vector3(10.0f, -15.0f, 5.0f) * toRadians, Vector3(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.window.bNeedRedraw);
        const auto w = float(c.window.textureWidth);
        const auto h = float(c.window.textureHeight);
        const float pixels[3][2] = {{0.0f, h}, {w, h}, {w, 0.0f}};
        for (int k = 0; k < 3; ++k)
        {
            const Vector3 local = turned(corners[k], c.localRotation, c.localOffset);
            expectNear(pixelInWorld(c.window.worldMatrix, pixels[k][0], pixels[k][1]),
                       turned(local, c.rotation, c.position));
        }
    }
}

TEST_F(WorldWindowTest, UnknownEntitiesHiddenWindowsAndWindowsOutOfViewKeepTheirPlace)
{
    ZEPH::WorldGUIWindow& lost = worldWindow("lost", 1.0f, 1.0f, Vector3(), Vector3(), 9);
    ZEPH::WorldGUIWindow& behind = worldWindow("behind", 1.0f, 1.0f, Vector3(), Vector3(0, 0, 10), -1);
    ZEPH::WorldGUIWindow& hidden = worldWindow("hidden", 1.0f, 1.0f, Vector3(), Vector3(0, 0, -10), -1);
    hidden.window->SetVisible(false);
    lost.position = Vector3(0.0f, 0.0f, -5.0f);
    placeAll([](std::int32_t, Placement::EntityPose&) { return false; });
    EXPECT_EQ(lost.position, Vector3(0.0f, 0.0f, -5.0f));
    EXPECT_TRUE(lost.bNeedRedraw) << "still placed where it was";
    EXPECT_FALSE(behind.bNeedRedraw);
    EXPECT_FALSE(hidden.bNeedRedraw);
}

TEST_F(WorldWindowTest, AHeadWorldWindowFacesTheCameraUnlessTooSteepOrTooFar)
{
    ASSERT_TRUE(gui->CreateHeadWorldWindow("head", 4, make("head"), 2.0f, 1.0f, Vector3(0.0f, 0.5f, 0.0f)));
    ZEPH::WorldGUIWindow& window = gui->GetWorldWindows()["head"];
    Placement::HeadView view;
    view.cameraPosition = Vector3(0.0f, 0.0f, 0.0f);
    view.headUiDistance = 50.0f;
    struct Case
    {
        const char* what;
        Vector3 head;
        float distance;
        bool always, lock, placed;
    };
    const Case cases[] = {
        {"in front", Vector3(0.0f, 0.0f, -10.0f), 10.0f, false, false, true},
        {"straight below", Vector3(0.0f, -10.0f, -0.1f), 10.0f, false, false, false},
        {"straight below, locked", Vector3(0.0f, -10.0f, -0.1f), 10.0f, false, true, true},
        {"beyond the head UI distance", Vector3(0.0f, 0.0f, -60.0f), 60.0f, false, false, false},
        {"beyond it, always shown", Vector3(0.0f, 0.0f, -60.0f), 60.0f, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        window.bNeedRedraw = false;
        view.head = c.head;
        view.cameraDistance = c.distance;
        view.alwaysRender = c.always;
        view.lockDirection = c.lock;
        Placement::placeHeadWorldWindow(gui->GetWorldWindows(), 4, c.head, &view);
        EXPECT_EQ(window.position, c.head) << "it follows the head either way";
        EXPECT_EQ(window.bNeedRedraw, c.placed);
    }
    // In front of the camera looking down -z the window's plane faces +z: pixel (0, H) is its
    // bottom-left seen from the camera, and the offset lifts it.
    view.head = Vector3(0.0f, 0.0f, -10.0f);
    view.alwaysRender = false;
    view.lockDirection = false;
    view.cameraDistance = 10.0f;
    Placement::placeHeadWorldWindow(gui->GetWorldWindows(), 4, view.head, &view);
    const Vector3 bottomLeft = pixelInWorld(window.worldMatrix, 0.0f, float(window.textureHeight));
    expectNear(bottomLeft, Vector3(-1.0f, 0.0f, -10.0f));
    // Another entity's id, or no view at all, places nothing.
    window.bNeedRedraw = false;
    Placement::placeHeadWorldWindow(gui->GetWorldWindows(), 5, view.head, &view);
    Placement::placeHeadWorldWindow(gui->GetWorldWindows(), 4, Vector3(3.0f, 0.0f, 0.0f), nullptr);
    EXPECT_FALSE(window.bNeedRedraw);
    EXPECT_EQ(window.position, Vector3(3.0f, 0.0f, 0.0f));
}

// Head windows over a tess manager without a renderer.
class HeadWindowTest : public ::testing::Test
{
protected:
    HeadWindowTest() : tess(ZEPH::Singleton<ZEPH::TessManager>::create())
    {
        renderable.setMaxQuads(1);
        entry.renderable = &renderable;
        entry.width = 2.0f;
        entry.height = 1.0f;
        entry.offset = Vector3(0.0f, 1.0f, 0.0f);
        view.cameraPosition = Vector3(0.0f, 0.0f, 0.0f);
        view.head = Vector3(0.0f, 0.0f, -10.0f);
        view.cameraDistance = 10.0f;
        view.headUiDistance = 50.0f;
    }
    ~HeadWindowTest() override
    {
        renderable.destroy();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
    }

    // The quad's corner, written afresh.
    Vector3 corner(int index)
    {
        EXPECT_TRUE(Placement::headWindowQuad(entry, view, quad));
        float position[3];
        std::memcpy(position, quad + index * 24, 12);
        return {position[0], position[1], position[2]};
    }

    ZEPH::TessManager* tess;
    ZEPH::StandardRenderable renderable;
    ZEPH::GUIHeadWindow entry;
    Placement::HeadView view;
    std::uint8_t quad[96] = {};
};

TEST_F(HeadWindowTest, TheQuadStandsAboveTheHeadFacingTheCamera)
{
    ASSERT_TRUE(Placement::drawHeadWindow(entry, view));
    EXPECT_TRUE(entry.bNeedRedraw);
    EXPECT_EQ(renderable.quadCount, 1u);
    // (u, v), (u, -v), (-u, -v), (-u, v) with u = 1, v = 0.5, seen from +z: +u is the right.
    expectNear(corner(0), Vector3(1.0f, 1.5f, -10.0f));
    expectNear(corner(1), Vector3(1.0f, 0.5f, -10.0f));
    expectNear(corner(2), Vector3(-1.0f, 0.5f, -10.0f));
    expectNear(corner(3), Vector3(-1.0f, 1.5f, -10.0f));
    float uv[2];
    std::memcpy(uv, quad + 16, 8);
    EXPECT_EQ(uv[0], 1.0f);
    EXPECT_EQ(uv[1], 1.0f);
}

TEST_F(HeadWindowTest, DistanceAndLockDecideWhetherAndHowItIsDrawn)
{
    struct Case
    {
        const char* what;
        float limit;
        bool always;
        bool drawn;
    };
    const Case cases[] = {
        {"60 units beyond a limit of 50", 50.0f, false, false},
        {"always shown", 50.0f, true, true},
        {"no limit", 0.0f, false, true},
    };
    view.head = Vector3(0.0f, 0.0f, -60.0f);
    view.cameraDistance = 60.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        view.headUiDistance = c.limit;
        view.alwaysRender = c.always;
        entry.bNeedRedraw = true;
        EXPECT_EQ(Placement::drawHeadWindow(entry, view), c.drawn);
        EXPECT_EQ(entry.bNeedRedraw, c.drawn);
    }

    // Locked, the head off to the side and behind the camera: x is dropped and z made positive,
    // so the quad does not turn sideways after the camera.
    view.alwaysRender = false;
    view.headUiDistance = 0.0f;
    view.head = Vector3(-10.0f, 0.0f, 1.0f);
    view.lockDirection = true;
    const Vector3 lockedRight = corner(0) - corner(3);
    EXPECT_NEAR(lockedRight.z, 0.0f, 1e-5f) << "no sideways turn";
    EXPECT_NEAR(std::fabs(lockedRight.x), 2.0f, 1e-5f);
    view.lockDirection = false;
    EXPECT_GT(std::fabs((corner(0) - corner(3)).z), 1.0f) << "unlocked it turns toward the camera";
    // Straight below: drawn only when locked.
    view.head = Vector3(0.0f, -10.0f, -0.1f);
    EXPECT_FALSE(Placement::drawHeadWindow(entry, view));
    view.lockDirection = true;
    EXPECT_TRUE(Placement::drawHeadWindow(entry, view));
    // Without its renderable nothing is drawn.
    entry.renderable = nullptr;
    EXPECT_FALSE(Placement::drawHeadWindow(entry, view));
    EXPECT_FALSE(entry.bNeedRedraw);
}
}
}
