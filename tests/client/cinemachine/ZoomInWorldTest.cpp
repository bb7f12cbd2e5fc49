/*
 * Runs the obstacle avoider against blocks, parts, items and entities in a real map. A ray goes
 * from the look-at point to the camera's corrected position, and the first thing that stops it
 * pulls the camera in front of the hit, back along the same line. Each test sets up the obstacles,
 * places the camera, runs one frame and compares the position. If nothing stops the ray, the
 * camera has to stay as it was.
 */
#include "client/cinemachine/Brain.h"
#include "client/cinemachine/VirtualCamera.h"
#include "client/cinemachine/ZoomIn.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"
#include "tests/client/world/QuadronPickSupport.h"

#include <functional>

namespace
{
using CinemachineTest::near;
using ZEPH::Vector3;

constexpr std::uint32_t GlassBlock = 5;
constexpr float NearClip = 0.25f;

// The obstacle avoider of a camera over the pick maps' client world object, reached as the
// application does: through the brain's link to the client world object.
class ZoomInWorld : public QuadronTest::QuadronPickFixture
{
protected:
    // The base fixture goes first, since blocks can only be defined once it has set up its world;
    // TearDown undoes the two in reverse.
    void SetUp() override
    {
        QuadronPickFixture::SetUp();
        // This block has the camera switch off, so the ray goes through it.
        defineBlock(GlassBlock, "{blockCameraOnCollision = false}");
        ZEPH::Singleton<Cinemachine::Brain>::create();
        // Lets the avoider act. The ray itself starts at referenceLookAt, which place sets.
        camera.lookAtId = lookAt.getInstanceID();
        camera.setMutator(Cinemachine::Avoider,
                          Cinemachine::VirtualCamera::createMutator(scripts.table("{type = 'ZoomIn'}")));
        camera.m_state.nearClip = NearClip;
    }
    void TearDown() override
    {
        ZEPH::Singleton<Cinemachine::Brain>::destroy();
        QuadronPickFixture::TearDown();
    }

    // The camera at end, half of it the position correction, looking at start.
    void place(const Vector3& start, const Vector3& end)
    {
        // Splitting the way in two shows that the ray uses the corrected position: from x = 0.5 to
        // 7.5 the correction is 3.5 and the raw position only 4, but the ray still reaches 7.5.
        camera.m_state.referenceLookAt = start;
        camera.m_state.positionCorrection = (end - start) * 0.5f;
        camera.m_state.rawPosition = end - camera.m_state.positionCorrection;
    }
    // Where the camera goes for a hit at the point.
    Vector3 inFrontOf(const Vector3& hit) const
    {
        // Reads the camera's current state, so call it after place and before mutate, which moves
        // the camera. The gap is 2 * 0.25 = 0.5, so a straight hit at x = 3 gives 2.5.
        const Vector3 back = (camera.m_state.referenceLookAt - camera.m_state.finalPosition()).normalisedCopy();
        return hit + back * (2.0f * NearClip);
    }

    CinemachineTest::ScriptTables scripts;
    CinemachineTest::FixedInstance lookAt;
    Cinemachine::VirtualCamera camera{"main"};
};
}

TEST_F(ZoomInWorld, AWallOfStoppingBlocksPutsTheCameraInFrontOfItOnTheLineToTheLookAtPoint)
{
    // The wall fills the cells at x = 3, so its near face is at x = 3, and it is wide enough for
    // the slanting ray.
    for (int y = 8; y <= 12; ++y)
        for (int z = -2; z <= 8; ++z)
            setBlock({3, y, z}, QuadronTest::SolidBlock);
    struct Case
    {
        const char* name;
        Vector3 end;
        bool hit;
        Vector3 at;
    };
    const Vector3 start{0.5f, RowY, 0.5f};
    // The slanting ray moves equally in x and z, so it meets the face at z = 3 and the gap is
    // shared between both axes. The short one ends at 2.5, before the wall.
    const Case cases[] = {
        {"straight", {7.5f, RowY, 0.5f}, true, {3.0f, RowY, 0.5f}},
        {"slanting", {6.5f, RowY, 6.5f}, true, {3.0f, RowY, 3.0f}},
        {"short of the wall", {2.5f, RowY, 0.5f}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        place(start, c.end);
        const Cinemachine::CameraState before = camera.m_state;
        const Vector3 expected = inFrontOf(c.at);
        camera.mutate(0.016f);
        if (!c.hit)
        {
            EXPECT_EQ(camera.m_state.rawPosition, before.rawPosition);
            EXPECT_EQ(camera.m_state.positionCorrection, before.positionCorrection);
            continue;
        }
        EXPECT_TRUE(near(camera.m_state.rawPosition, expected, 1e-4f));
        // The raw position now holds the whole result. A correction left in place would be added
        // on top and move the camera off the point in front of the wall.
        EXPECT_EQ(camera.m_state.positionCorrection, Vector3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(camera.m_state.referenceLookAt, start);
    }
}

TEST_F(ZoomInWorld, OnlyWhatTheFiltersLetThroughStopsTheRay)
{
    // One row along +x for each obstacle, its near face at x = 3 (3.1 for the entity's smaller box).
    struct Case
    {
        const char* name;
        std::function<void(const Vector3& centre)> make;
        float hitX;  // 0: nothing stops the ray
    };
    // The switch matters for blocks and entities; a part is judged by whether it collides, and
    // turning off its own camera switch changes nothing. Glass lets the ray go on to what is
    // behind it, here the block at x = 4. The block at x = 9 is beyond the camera at 7.5, so the
    // ray never gets there.
    const Case cases[] = {
        {"a stopping block", [this](const Vector3& c) { setBlock({3, 10, int(c.z)}, QuadronTest::SolidBlock); }, 3.0f},
        {"a block without the switch", [this](const Vector3& c) { setBlock({3, 10, int(c.z)}, GlassBlock); }, 0.0f},
        {"a part that collides", [this](const Vector3& c) { addPart(c); }, 3.0f},
        {"a part that does not collide", [this](const Vector3& c) { addPart(c)->setUseCollide(false); }, 0.0f},
        {"a part without its camera switch", [this](const Vector3& c) { addPart(c)->setCameraCollideEnable(false); },
         3.0f},
        {"a dropped item", [this](const Vector3& c) { addItem(c); }, 0.0f},
        {"an entity", [this](const Vector3& c) { addEntity(c); }, 0.0f},
        {"an entity with the switch", [this](const Vector3& c) { addEntity(c)->prop.blockCameraOnCollision = 1; },
         3.1f},
        {"another instance", [this](const Vector3& c) { addOtherInstance(c); }, 3.0f},
        {"glass before a stopping block",
         [this](const Vector3& c) {
             setBlock({2, 10, int(c.z)}, GlassBlock);
             setBlock({4, 10, int(c.z)}, QuadronTest::SolidBlock);
         },
         4.0f},
        {"a stopping block past the camera", [this](const Vector3& c) { setBlock({9, 10, int(c.z)}, QuadronTest::SolidBlock); },
         0.0f},
    };
    // All obstacles are built before the first ray, in rows 3 apart along z, so a ray that strayed
    // from its own row could meet another obstacle.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        cases[i].make({3.5f, RowY, 3.5f + 3.0f * float(i)});
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const float z = 3.5f + 3.0f * float(i);
        place({0.5f, RowY, z}, {7.5f, RowY, z});
        const Vector3 before = camera.m_state.finalPosition();
        camera.mutate(0.016f);
        // Zero can mark a miss because the rays start at x = 0.5 and cannot hit anything there.
        // Otherwise the camera stops 0.5 short of the hit: 3.1 gives 2.6.
        if (c.hitX == 0.0f)
            EXPECT_EQ(camera.m_state.finalPosition(), before);
        else
            EXPECT_TRUE(near(camera.m_state.rawPosition, {c.hitX - 2.0f * NearClip, RowY, z}, 1e-4f));
    }
}
