/*
 * Tests what a region part does in an editor world: the collider it keeps in the scene's physics,
 * the move test that sweeps this collider, and the box it draws. Parts are placed with addRegion
 * over the fixture's map, whose floor top at y 1 and wall face at x 5 give the expected distances.
 * The world's editor flag decides whether there is a collider and a drawn box, so some tests turn
 * it off. The drawing tests put a fresh debug drawer over the same world and read its vertex
 * batches back, with no picture involved.
 */
#include "client/debug/DebugDraw.h"
#include "tests/client/part/PartTwinsTestSupport.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace PartTwinsTest
{
namespace
{
using QUADRON::RegionPartClient;
using V3 = ZEPH::Vector3;

class RegionPartClientTest : public PartTwinsFixture
{
};

TEST_F(RegionPartClientTest, InTheEditorItHasAnAxisAlignedColliderOfItsSizeAtItsPosition)
{
    RegionPartClient* region = addRegion(V3(2.0f, 3.0f, 2.0f), V3(2.0f, 1.0f, 4.0f));
    // Turned on purpose: the identity basis checked below shows that the collider stays aligned to
    // the axes.
    region->setRotation(V3(0.0f, 30.0f, 0.0f));
    QUADRON::InstanceCollider* collider = region->getEditorCollider();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->getInstance(), region);
    EXPECT_EQ(collider->getInternalType(), QUADRON::InstanceColliderKind);
    EXPECT_EQ(collider->getCollisionFlags(), btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterGroup, RegionPartClient::ColliderGroup);
    // As a mask, -1 has every bit set, so the collider is paired with every group.
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterMask, -1) << "the matrix's first row";
    EXPECT_TRUE(collider->getWorldTransform().getBasis() == btMatrix3x3::getIdentity()) << "the rotation is not applied";
    EXPECT_EQ(collider->getWorldTransform().getOrigin(), btVector3(2.0f, 3.0f, 2.0f));
    auto* box = dynamic_cast<const btBoxShape*>(collider->getCollisionShape());
    ASSERT_NE(box, nullptr);
    // Half of the size (2, 1, 4). Bullet keeps a box's extents with the margin taken off, so they
    // are read with it added back.
    EXPECT_NEAR(box->getHalfExtentsWithMargin().x(), 1.0f, 1e-5f);
    EXPECT_NEAR(box->getHalfExtentsWithMargin().y(), 0.5f, 1e-5f);
    EXPECT_NEAR(box->getHalfExtentsWithMargin().z(), 2.0f, 1e-5f);

    // A ray from above finds it where it is, and where it went once moved.
    EXPECT_EQ(rayHit(V3(2.0f, 10.0f, 3.8f), V3(0, -1, 0), 20.0f), region);
    // The box moves from z 0 to 4 to z 4 to 8. The ray at z 7.8 must now hit, and the one at z
    // 3.0, inside the old place, must not.
    region->setPosition(V3(2.0f, 3.0f, 6.0f));
    EXPECT_EQ(rayHit(V3(2.0f, 10.0f, 7.8f), V3(0, -1, 0), 20.0f), region);
    EXPECT_NE(rayHit(V3(2.0f, 10.0f, 3.0f), V3(0, -1, 0), 20.0f), region);
}

TEST_F(RegionPartClientTest, OutsideTheEditorItHasNoColliderAndNothingStopsIt)
{
    // Turned off before the part is added, so the part enters the scene without the editor.
    world->setEditor(false);
    RegionPartClient* region = addRegion(V3(4.6f, 2.0f, 3.5f), V3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(region->getEditorCollider(), nullptr);
    EXPECT_TRUE(client->hasRenderable(region)) << "filed in the scene all the same";
    // The part reaches x 5.1, already inside the wall, and moves further in. Without a collider
    // the whole move is still free.
    const QUADRON::SweepResult into = region->sweep(V3(1.0f, 0.0f, 0.0f), V3::ZERO);
    EXPECT_FALSE(into.collided);
    EXPECT_EQ(into.moveRatio, 1.0f);
}

TEST_F(RegionPartClientTest, LeavingTheSceneTakesTheColliderOutOfRayAndSweepQueries)
{
    RegionPartClient* region = addRegion(V3(2.0f, 3.0f, 2.0f), V3(1.0f, 1.0f, 1.0f));
    RegionPartClient* other = addRegion(V3(2.0f, 6.0f, 2.0f), V3(1.0f, 1.0f, 1.0f));
    // The upper part spans y 5.5 to 6.5 and hides the lower one from y 10. The second ray starts
    // at y 4, beneath it, so each part is shown to be found before one is taken out.
    ASSERT_EQ(rayHit(V3(2.0f, 10.0f, 2.0f), V3(0, -1, 0), 20.0f), other);
    ASSERT_EQ(rayHit(V3(2.0f, 4.0f, 2.0f), V3(0, -1, 0), 20.0f), region);

    region->setParent(nullptr);
    EXPECT_EQ(region->getEditorCollider(), nullptr);
    EXPECT_FALSE(client->hasRenderable(region));
    EXPECT_NE(rayHit(V3(2.0f, 4.0f, 2.0f), V3(0, -1, 0), 20.0f), region);
    // A box swept down through where it stood meets the floor, not the part.
    QUADRON::ClosestCollisionTest<QUADRON::SweepTestCallback> sweep;
    // The probe's path from y 4 to 0.5 runs through y 2.5 to 3.5, where the part stood, so a
    // collider left behind would be hit before the floor.
    btBoxShape probe(btVector3(0.2f, 0.2f, 0.2f));
    physics().sweepTest(&probe, btTransform(btQuaternion::getIdentity(), btVector3(2.0f, 4.0f, 2.0f)),
                        btTransform(btQuaternion::getIdentity(), btVector3(2.0f, 0.5f, 2.0f)), sweep, 0.0f);
    ASSERT_TRUE(sweep.hit);
    EXPECT_EQ(sweep.result.target.getKind(), QUADRON::TestTarget::Block);

    // Its own move test no longer sweeps: outside a scene nothing stops it.
    EXPECT_FALSE(region->sweep(V3(0.0f, -5.0f, 0.0f), V3::ZERO).collided);
    // Back in the scene it has a collider again.
    region->setParent(client->getRoot());
    EXPECT_NE(region->getEditorCollider(), nullptr);
}

TEST_F(RegionPartClientTest, TheMoveTestSweepsTheColliderAndTakesTheSkinBack)
{
    // Resting against the wall (its +x face 0.01 inside x 5) and 0.5 above the floor.
    RegionPartClient* region = addRegion(V3(4.51f, 2.0f, 3.5f), V3(1.0f, 1.0f, 1.0f));
    // Another region part overlapping it on the free side.
    addRegion(V3(3.8f, 2.0f, 3.5f), V3(1.0f, 1.0f, 1.0f));
    // The ratio is the share of the displacement that can be made, 1 when nothing is met. The
    // offset shifts the start of the sweep and leaves the part where it is.
    struct Case
    {
        const char* name;
        V3 displacement;
        V3 offset;
        bool collided;
        float ratio;
    };
    // The part reaches x 5.01, so a move into the wall gets ratio 0, while the same contact does
    // not stop a slide down along it. An offset of -1 in x brings that face to 4.01, clear of the
    // wall. The neighbour spans x 3.3 to 4.3 and must not block, as region parts do not stop each
    // other.
    const Case cases[] = {
        {"away from the wall, through the other region part", V3(-2.0f, 0.0f, 0.0f), V3::ZERO, false, 1.0f},
        {"into the wall", V3(1.0f, 0.0f, 0.0f), V3::ZERO, true, 0.0f},
        {"freely, from a unit off the wall", V3(0.0f, 0.0f, 1.5f), V3(-1.0f, 0.0f, 0.0f), false, 1.0f},
        // 0.5 to the floor of a sweep 2.04 long: (0.5 - 0.04) / 2 of the way.
        {"down onto the floor", V3(0.0f, -2.0f, 0.0f), V3::ZERO, true, 0.23f},
        // From 1 unit higher the floor is 1.5 away: (1.5 - 0.04) / 2.
        {"down from an offset", V3(0.0f, -2.0f, 0.0f), V3(-1.0f, 1.0f, 0.0f), true, 0.73f},
        {"not at all", V3::ZERO, V3::ZERO, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QUADRON::SweepResult result = region->sweep(c.displacement, c.offset);
        EXPECT_EQ(result.collided, c.collided);
        // On a displacement 2 long, this tolerance is 0.004 units.
        EXPECT_NEAR(result.moveRatio, c.ratio, 2e-3f);
    }

    // The floor hit names the block and its upward normal; the wall contact gives the out normal.
    const QUADRON::SweepResult down = region->sweep(V3(0.0f, -2.0f, 0.0f), V3::ZERO);
    EXPECT_EQ(down.targetKind, QUADRON::TestTarget::Block);
    EXPECT_NEAR(down.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(down.outNormal.x, -1.0f, 1e-4f);
    // The part still overlaps the wall here, yet a zero displacement reports neither a target nor
    // an out normal.
    const QUADRON::SweepResult still = region->sweep(V3::ZERO, V3::ZERO);
    EXPECT_EQ(still.targetKind, QUADRON::TestTarget::Nothing);
    EXPECT_EQ(still.outNormal, V3::ZERO);
}

TEST_F(RegionPartClientTest, AMoveThatIsNoNumberStaysWhereItIs)
{
    // Hangs clear of floor and wall, so a collision reported below can only come from the
    // displacement itself.
    RegionPartClient* region = addRegion(V3(2.0f, 3.0f, 2.0f), V3(1.0f, 1.0f, 1.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const V3& displacement : {V3(nan, 0.0f, 0.0f), V3::INVALID})
    {
        const QUADRON::SweepResult result = region->sweep(displacement, V3::ZERO);
        // Reported as blocked with ratio 0, so that a caller does not take the move for a free
        // one.
        EXPECT_TRUE(result.collided);
        EXPECT_EQ(result.moveRatio, 0.0f);
    }
}

// The debug drawer's three batches, read back: who drew which colour, depth-tested or not.
class RegionPartDrawTest : public RegionPartClientTest
{
protected:
    void SetUp() override
    {
        RegionPartClientTest::SetUp();
        // A fresh drawer for each test, so no batches or switches carry over. It is destroyed
        // before the base TearDown.
        draw = ZEPH::Singleton<QUADRON::DebugDraw>::replace();
        draw->setSwitch(QUADRON::DebugDraw::Enabled, true);
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::DebugDraw>::destroy();
        RegionPartClientTest::TearDown();
    }

    // Packs each vertex colour with red in the top byte, so (255, 128, 0, 64) becomes 0xFF800040,
    // and keeps one entry for each run of equal colours. A batch of one colour gives one entry,
    // colours A, B, A give three, and an empty batch gives none.
    static std::vector<std::uint32_t> colours(const ZEPH::SimpleGeometryRenderer& batch)
    {
        std::vector<std::uint32_t> found;
        for (const ZEPH::SimplePrimitiveVertex& vertex : batch.getVertices())
        {
            const std::uint32_t colour = std::uint32_t(vertex.colour[0]) << 24 | std::uint32_t(vertex.colour[1]) << 16 |
                                         std::uint32_t(vertex.colour[2]) << 8 | vertex.colour[3];
            if (found.empty() || found.back() != colour)
                found.push_back(colour);
        }
        return found;
    }
    QUADRON::DebugDraw* draw = nullptr;
};

TEST_F(RegionPartDrawTest, TheEditorShowsItsBoxOutlinedAndFilledInTheColoursOfItsSelection)
{
    RegionPartClient* region = addRegion(V3(2.0f, 3.0f, 2.0f), V3(1.0f, 2.0f, 1.0f));
    for (const bool selected : {false, true})
    {
        SCOPED_TRACE(selected);
        region->setIsSelectInEditor(selected);
        // The batches keep their vertices until cleared, so the first pass would otherwise show up
        // in the second.
        draw->clear();
        region->render(nullptr, 0.0f);
        using Colours = std::vector<std::uint32_t>;
        EXPECT_EQ(colours(draw->getLines()), Colours{RegionPartClient::OutlineColour});
        EXPECT_EQ(colours(draw->getLinesOnTop()), Colours{RegionPartClient::HiddenOutlineColour});
        // Only the fill changes with the selection; both outlines keep their colours.
        EXPECT_EQ(colours(draw->getSolids()),
                  Colours{selected ? RegionPartClient::SelectedFillColour : RegionPartClient::FillColour});
        // The outline's corners are the box's.
        float top = -1e9f;
        for (const ZEPH::SimplePrimitiveVertex& vertex : draw->getLines().getVertices())
            top = std::max(top, vertex.y);
        // The centre at y 3 plus half of the height 2.
        EXPECT_FLOAT_EQ(top, 4.0f);
    }

    // Outside the editor, and with debug drawing off, nothing is drawn.
    for (const auto& [editor, enabled] : {std::pair{false, true}, std::pair{true, false}})
    {
        SCOPED_TRACE(editor);
        // Each pass turns off just one of the two conditions, so each is shown to be enough to
        // stop the drawing.
        world->setEditor(editor);
        draw->setSwitch(QUADRON::DebugDraw::Enabled, enabled);
        draw->clear();
        region->render(nullptr, 0.0f);
        EXPECT_TRUE(draw->getLines().getVertices().empty());
        EXPECT_TRUE(draw->getSolids().getVertices().empty());
    }
}
}
}
