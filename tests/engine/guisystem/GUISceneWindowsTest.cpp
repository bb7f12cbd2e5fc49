// Scene, head and world window records without a renderer: the target-size rule, placement,
// the extent a registered root is laid out in, and picking through a camera the test places.
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guisystem/GUITextureSide.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ZEPH
{
namespace
{
// This literal lies a couple of float steps below std::numeric_limits<float>::max(). The tests
// compare it through EXPECT_EQ, so the library constant would be a different value and is no
// substitute here.
constexpr float Largest = 3.402823e+38f;

// Adds the GUI system to the window fixture. Each test gets a fresh system, so scene, head and
// world records never carry over from one test to the next.
class GUISceneWindowsTest : public GUIWindowFixture
{
protected:
    GUISceneWindowsTest() : m_pSystem(Singleton<GUISystem>::create()) {}
    // A derived destructor body runs before the base class is torn down, which is what puts the
    // end of the system ahead of the end of the fixture's window manager.
    ~GUISceneWindowsTest() override
    {
        // The windows go with the fixture's manager; the records must not outlive the system.
        Singleton<GUISystem>::destroy();
    }

    // A scene window of width x height world units at z; answers its one full-size touchable child.
    GUIWindow* sceneWindow(const char* name, float z, float x = 0.0f, float width = 2.0f, float height = 1.0f)
    {
        // One name serves as both the window's name and the record's key, so a test can later pass
        // the same string to RemoveSceneWindow.
        GUIWindow* root = make(name);
        // The id of -1 means the window follows nothing, so the given position is used at once.
        // EXPECT is used because ASSERT may only stand in a function returning void, and this one
        // returns the child.
        EXPECT_TRUE(m_pSystem->CreateSceneWindow(name, root, width, height, Vector3::ZERO, Vector3(x, 0.0f, z), -1));
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        // The child is sized in pixels at 64 to the world unit: the default 2 x 1 window gives 128
        // x 64, which covers the root. Picking answers this child and not the root, so tests
        // compare against the returned pointer.
        return makeChild(root, (std::string(name) + "_child").c_str(), 0, 0, width * 64.0f, height * 64.0f);
    }

    GUISystem* m_pSystem = nullptr;
};

// At the origin looking down -Z, 1280 x 720 pixels, up +Y.
class ScenePickingTest : public GUISceneWindowsTest
{
protected:
    // Picking calls take a screen point and no camera, so the camera has to be made the active one
    // here. As a member of the derived fixture it is destroyed before the GUI system is.
    ScenePickingTest() : m_camera(Camera::Perspective, false)
    {
        m_camera.setWidth(1280);
        m_camera.setHeight(720);
        m_camera.setNearClip(0.1f);
        m_camera.setFarClip(256.0f);
        // 45 degrees in radians.
        m_camera.setFov(0.7853982f);
        m_camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
        m_camera.setTarget(Vector3(0.0f, 0.0f, -1.0f));
        m_camera.update();
        m_camera.setActive();
    }

    Camera m_camera;
};
}

TEST(GUITextureSide, IsTheSmallestPowerOfTwoFromTwoAndRefusesWhatNoTextureHolds)
{
    struct Case
    {
        float pixels;
        bool made;
        std::uint32_t side;
    };
    // The fraction is dropped before the power is chosen: 2.9 counts as 2 and gives 2, while 3.0
    // gives 4, and 128.9 still fits 128. The sign is judged on the undropped value, so -0.5 is
    // refused although it would truncate to 0, which is accepted. 2049 would need 4096, past the
    // limit of 2048 passed below.
    const Case cases[] = {
        {100.0f, true, 128},      {30.000002f, true, 32},   {0.0f, true, 2},     {2.9f, true, 2},   {3.0f, true, 4},
        {128.0f, true, 128},      {128.9f, true, 128},      {2048.0f, true, 2048}, {2049.0f, false, 0},
        {-0.5f, false, 0},        {-64.0f, false, 0},       {std::nanf(""), false, 0},
        {1.0e9f * 64.0f, false, 0}, {std::numeric_limits<float>::infinity(), false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pixels);
        // 7 is no power of two, so it cannot be mistaken for a computed side when checking that a
        // refusal wrote nothing.
        std::uint32_t side = 7;
        EXPECT_EQ(GUITextureSide(c.pixels, 2048, side), c.made);
        EXPECT_EQ(side, c.made ? c.side : 7u) << "a refused size leaves the side alone";
    }
    // A side past 32 bits is refused, never wrapped, whatever the device claims.
    std::uint32_t side = 0;
    // 3.0e9 needs 2^32 = 4294967296, one more than a 32-bit unsigned value holds. The limit of
    // 2^40 would allow it, so the refusal has to come from the width of the result.
    EXPECT_FALSE(GUITextureSide(3.0e9f, std::int64_t(1) << 40, side));
}

TEST_F(GUISceneWindowsTest, SceneAndWorldRecordsTakeTheirSizesPlacementAndRootKind)
{
    GUIWindow* free = make("free");
    // Rotations are passed in degrees and kept in radians: 90 about x is read back below as about
    // 1.570796. With the id -1, position and rotation go straight into the record.
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("free", free, 2.0f, 1.0f, Vector3(90.0f, 0.0f, 0.0f),
                                             Vector3(1.0f, 2.0f, 3.0f), -1));
    const GUISceneWindow& placed = m_pSystem->GetSceneWindows().at("free");
    EXPECT_EQ(placed.window, free);
    EXPECT_EQ(placed.pixelWidth, 128.0f);
    EXPECT_EQ(placed.pixelHeight, 64.0f);
    EXPECT_EQ(placed.textureWidth, 128u);
    EXPECT_EQ(placed.textureHeight, 64u);
    EXPECT_EQ(placed.position, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(placed.rotation.x, 1.5707961f, 1e-6f);
    EXPECT_EQ(placed.relativeOffset, Vector3::ZERO);
    EXPECT_EQ(placed.bounds.getSize(), Vector3(128.0f, 128.0f, 128.0f)) << "from the position, pixel width a side";
    // The box runs from (1, 2, 3) to (129, 130, 131), so its centre is the position plus 64 on
    // each axis. The position is its lowest corner, not its middle.
    EXPECT_EQ(placed.bounds.getCenter(), Vector3(65.0f, 66.0f, 67.0f));
    EXPECT_EQ(placed.renderTargetId, -1) << "no GUI render targets here";
    EXPECT_EQ(free->GetSceneRootKind(), 1);

    GUIWindow* followed = make("followed");
    // With an id other than -1 the same two vectors become an offset and a rotation relative to
    // what is followed. The record's own position holds the largest-float marker and its own
    // rotation stays zero.
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("followed", followed, 1.0f, 1.0f, Vector3(0.0f, 180.0f, 0.0f),
                                             Vector3(4.0f, 5.0f, 6.0f), 7));
    const GUISceneWindow& waiting = m_pSystem->GetSceneWindows().at("followed");
    EXPECT_EQ(waiting.boundId, 7);
    EXPECT_EQ(waiting.position, Vector3(Largest, Largest, Largest)) << "placed later by the client";
    EXPECT_EQ(waiting.relativeOffset, Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_NEAR(waiting.relativeRotation.y, 3.1415922f, 1e-6f);
    EXPECT_EQ(waiting.rotation, Vector3::ZERO);

    GUIWindow* world = make("world");
    ASSERT_TRUE(m_pSystem->CreateWorldWindow("world", world, 3.0f, 0.5f, Vector3::ZERO, Vector3(1.0f, 1.0f, 1.0f), -1));
    const WorldGUIWindow& drawn = m_pSystem->GetWorldWindows().at("world");
    // 3 units are 192 pixels, rounded up to 256; half a unit is 32 pixels, already a power of two.
    EXPECT_EQ(drawn.textureWidth, 256u);
    EXPECT_EQ(drawn.textureHeight, 32u);
    // The width is used on all three axes here too, although this window is only 0.5 high.
    EXPECT_EQ(drawn.bounds.getSize(), Vector3(3.0f, 3.0f, 3.0f)) << "world units, not pixels";
    EXPECT_FALSE(drawn.bHeadWindow);
    GUIWindow* head = make("headWorld");
    // This call takes no rotation and always an id, so the record starts out waiting for its
    // position like a bound scene window.
    ASSERT_TRUE(m_pSystem->CreateHeadWorldWindow("headWorld", 12, head, 1.0f, 1.0f, Vector3(0.0f, 2.0f, 0.0f)));
    const WorldGUIWindow& above = m_pSystem->GetWorldWindows().at("headWorld");
    EXPECT_TRUE(above.bHeadWindow);
    EXPECT_EQ(above.boundId, 12);
    EXPECT_EQ(above.relativeOffset, Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(above.position, Vector3(Largest, Largest, Largest));
    EXPECT_EQ(head->GetSceneRootKind(), 1);
    m_pSystem->SetHeadWorldWindowSize("headWorld", 5.0f, 6.0f);
    // The reference taken above sees the change without a new lookup. A new window 5 units wide
    // would need 320 pixels and so a side of 512, but the side stays at the 64 chosen for 1 unit.
    EXPECT_EQ(above.width, 5.0f);
    EXPECT_EQ(above.textureWidth, 64u) << "the size change keeps the texture";
}

TEST_F(GUISceneWindowsTest, ASizeNoTextureCanHoldMakesNoRecord)
{
    struct Case
    {
        float width, height;
    };
    // Either side alone is enough to refuse the window. A height of -0.01 is only -0.64 pixels and
    // is still refused for its sign, and 1.0e9 units come to 6.4e10 pixels.
    const Case cases[] = {{-1.0f, 1.0f}, {1.0f, -0.01f}, {std::nanf(""), 1.0f}, {1.0e9f, 1.0f}, {1.0f, 1.0e9f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        GUIWindow* window = make("refused");
        EXPECT_FALSE(m_pSystem->CreateSceneWindow("s", window, c.width, c.height, Vector3::ZERO, Vector3::ZERO, -1));
        EXPECT_FALSE(m_pSystem->CreateWorldWindow("w", window, c.width, c.height, Vector3::ZERO, Vector3::ZERO, -1));
        EXPECT_FALSE(m_pSystem->CreateHeadWorldWindow("h", 1, window, c.width, c.height, Vector3::ZERO));
        // A refusal must leave the window unmarked. A window marked as a scene root without a
        // record would be laid out in an extent of 0.
        EXPECT_EQ(window->GetSceneRootKind(), 0);
        // Each pass makes a window of the same name, so this one is destroyed before the next
        // begins.
        m_pManager->DestroyGUIWindow(window);
    }
    EXPECT_TRUE(m_pSystem->GetSceneWindows().empty());
    EXPECT_TRUE(m_pSystem->GetWorldWindows().empty());
}

TEST_F(GUISceneWindowsTest, RemovalsAndChangesOfAMissingNameOrIdChangeNothing)
{
    GUIWindow* kept = make("kept");
    // One real record is kept so that the calls below can also be seen to leave an unrelated entry
    // alone, not just to survive empty containers.
    ASSERT_TRUE(m_pSystem->CreateWorldWindow("kept", kept, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    m_pSystem->RemoveSceneWindow("none");
    m_pSystem->RemoveSceneWindowRender("none");
    m_pSystem->RemoveHeadWindow(3);
    m_pSystem->SetHeadWindowOffset(3, Vector3(1.0f, 1.0f, 1.0f));
    m_pSystem->SetHeadWindowSize(3, 1.0f, 1.0f);
    m_pSystem->RemoveWorldWindow("none");
    m_pSystem->UnbindWorldWindow("none");
    m_pSystem->SetHeadWorldWindowOffset("none", Vector3::ZERO);
    m_pSystem->SetHeadWorldWindowSize("none", 1.0f, 1.0f);
    EXPECT_TRUE(m_pSystem->GetSceneWindows().empty());
    EXPECT_TRUE(m_pSystem->GetHeadWindows().empty());
    EXPECT_EQ(m_pSystem->GetWorldWindows().size(), 1u);

    m_pSystem->UnbindWorldWindow("kept");
    EXPECT_TRUE(m_pSystem->GetWorldWindows().empty());
    EXPECT_TRUE(m_pManager->IsLive(kept)) << "unbinding keeps the window";
    // Registering the same window under the same name succeeds again, so unbinding leaves nothing
    // behind that blocks it.
    ASSERT_TRUE(m_pSystem->CreateWorldWindow("kept", kept, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    m_pSystem->RemoveWorldWindow("kept");
    EXPECT_TRUE(m_pSystem->GetWorldWindows().empty());
    EXPECT_FALSE(m_pManager->IsLive(kept)) << "removing destroys it";
}

TEST_F(GUISceneWindowsTest, ARegisteredRootIsLaidOutInItsTargetAndForgetsAWindowDestroyedElsewhere)
{
    GUIWindow* scene = make("scene");
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("scene", scene, 2.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    // The area is set after registration, so its relative parts resolve against the record: the
    // full 128 wide and half of 64 high.
    scene->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(0.5f, 0));
    EXPECT_EQ(scene->GetPixelSize(), Vector2(128.0f, 32.0f)) << "the target's 128 x 64, not the screen";
    GUIWindow* world = make("world");
    ASSERT_TRUE(m_pSystem->CreateWorldWindow("world", world, 4.0f, 4.0f, Vector3::ZERO, Vector3::ZERO, -1));
    world->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
    EXPECT_EQ(world->GetPixelSize(), Vector2(256.0f, 256.0f));
    GUIWindow* unregistered = make("unregistered");
    // Marking the root by hand gives it the kind but no record to take a size from. The relative
    // part then counts for nothing and only the 10-pixel offsets remain.
    unregistered->SetSceneRootKind(1);
    unregistered->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 10), UDim(1, 10));
    EXPECT_EQ(unregistered->GetPixelSize(), Vector2(10.0f, 10.0f)) << "no record: an extent of 0";

    // Destroying the window through the manager clears the record's pointer but keeps the record,
    // which goes only when it is removed by name. That removal must therefore cope with a null
    // window.
    m_pManager->DestroyGUIWindow(scene);
    EXPECT_EQ(m_pSystem->GetSceneWindows().at("scene").window, nullptr);
    Vector2 size(1.0f, 1.0f);
    EXPECT_FALSE(m_pSystem->GetSceneRootSize(scene, size));
    m_pSystem->RemoveSceneWindow("scene");
    EXPECT_TRUE(m_pSystem->GetSceneWindows().empty());
}

TEST_F(ScenePickingTest, TheNearestHitOnTheWindowAndNearerThan1000Wins)
{
    // Both windows cover the screen's centre and the farther one is made first, so the nearer one
    // has to win by distance.
    GUIWindow* a = sceneWindow("a", -5.0f);
    GUIWindow* b = sceneWindow("b", -3.0f);
    const Vector2 centre(640.0f, 360.0f);
    Vector2 point;
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(centre, point), b);
    EXPECT_EQ(point, Vector2(64.0f, 32.0f));
    m_pSystem->RemoveSceneWindow("b");
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(centre, point), a);
    m_pSystem->RemoveSceneWindow("a");

    // The ray starts on the near plane, 0.1 in front of the camera.
    sceneWindow("far", -1000.2f);
    // From the near plane the window at -1000.2 is 1000.1 away and the one at -999 is 998.9 away.
    // Both lie far beyond the camera's far clip of 256, which does not limit picking.
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(centre, point), nullptr) << "a hit at 1000 or more";
    GUIWindow* nearChild = sceneWindow("near", -999.0f);
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(centre, point), nearChild);
    m_pSystem->RemoveSceneWindow("far");
    m_pSystem->RemoveSceneWindow("near");

    // A 2 x 1 window catches hits within 1 x 0.5 units of its centre (half its 128 x 64 pixels at
    // 64 a unit): one 1.2 to the side is passed over for one behind it, one 0.8 aside is chosen.
    GUIWindow* behind = sceneWindow("behind", -5.0f);
    sceneWindow("aside", -3.0f, -1.2f);
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(centre, point), behind);
    GUIWindow* within = sceneWindow("within", -3.0f, -0.8f);
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(centre, point), within);
    // The ray meets the window 0.8 units to the right of its centre, and the pixel x runs the
    // other way: 128 - (64 + 51.2) = 12.8.
    EXPECT_NEAR(point.x, 128.0f - (64.0f + 0.8f * 64.0f), 1e-3f);
    EXPECT_NEAR(point.y, 32.0f, 1e-3f);
}

TEST_F(ScenePickingTest, TheOutPointFollowsTheHitAndTheTargetMustBeTouchableAndEnabled)
{
    GUIWindow* child = sceneWindow("w", -3.0f, 0.0f, 4.0f, 4.0f);
    // Left of centre and above it: the hit's local x is negative and y positive.
    const Vector2 screen(600.0f, 340.0f);
    Ray ray;
    m_camera.getCameraRay(ray, screen);
    // The test works out its own hit on the plane z = -3, so the expected pixels come from the ray
    // and not from the code being tested.
    const float t = (-3.0f - ray.origin.z) / ray.direction.z;
    const Vector3 hit = ray.getPoint(t);
    ASSERT_LT(hit.x, 0.0f);
    ASSERT_GT(hit.y, 0.0f);
    Vector2 point;
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(screen, point), child);
    // Both axes are subtracted from the full 256 pixels. A hit with negative local x lands in the
    // right half, and one with positive y in the upper half, since pixel y grows downward.
    EXPECT_NEAR(point.x, 256.0f - (128.0f + hit.x * 64.0f), 1e-3f);
    EXPECT_NEAR(point.y, 256.0f - (128.0f + hit.y * 64.0f), 1e-3f);
    EXPECT_GT(point.x, 128.0f);
    EXPECT_LT(point.y, 128.0f);

    const Vector2 carried = m_pSystem->ScreenToSceneWindowPosition(child, screen);
    EXPECT_EQ(carried, point) << "carried as picked";

    child->SetTouchable(false);
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(screen, point), nullptr);
    child->SetTouchable(true);
    child->setEnabled(false);
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(screen, point), nullptr);
    child->setEnabled(true);
    EXPECT_EQ(m_pSystem->GetTargetSceneWindow(screen, point), child);
}

TEST_F(ScenePickingTest, ScreenToSceneWindowPositionGivesTheLargestFloatOnAMiss)
{
    GUIWindow* child = sceneWindow("w", -3.0f);
    const Vector2 miss(Largest, Largest);
    // Behind the camera the plane is never reached.
    GUIWindow* behind = sceneWindow("behind", 3.0f);
    EXPECT_EQ(m_pSystem->ScreenToSceneWindowPosition(behind, Vector2(640.0f, 360.0f)), miss);
    // This window has no scene record above it, so there is no plane to meet; a null window gets
    // the same answer.
    EXPECT_EQ(m_pSystem->ScreenToSceneWindowPosition(make("loose"), Vector2(640.0f, 360.0f)), miss);
    EXPECT_EQ(m_pSystem->ScreenToSceneWindowPosition(nullptr, Vector2(640.0f, 360.0f)), miss);
    // No size test: far off the window's side the plane is still hit.
    const Vector2 aside = m_pSystem->ScreenToSceneWindowPosition(child, Vector2(0.0f, 360.0f));
    // Picking would pass over this point for lying outside the window. The conversion still gives
    // a coordinate, so only a miss of the plane yields the marker.
    EXPECT_LT(aside.x, Largest);
}
}
