/*
 * Checks how a client scene finds movable nodes by screen rectangle, segment, screen point and
 * box, and how it uses such a search to place a node. The fixture looks from the origin down -z
 * through a 100 x 100 view and files nodes under their own boxes, so the expected hits can be
 * worked out by hand. The placing tests read the offsets that PickNode recorded, and so check the
 * path taken as well as the final position.
 */
#include "tests/client/scene/SceneClientTestSupport.h"

#include "client/scene/SceneManagerClient.h"
#include "logic/movable/MovableNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SceneClientTest
{
namespace
{
// A movable node that is a client drawable, filed under its own box; its sweeps hit nothing and
// it records the moves asked of it.
class PickNode : public QUADRON::MovableNode, public QUADRON::RenderableBase
{
public:
    // A default result means no hit, so nothing in these tests holds a node back by a sweep.
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
    void moveUntilCollide(const ZEPH::Vector3& offset) override
    {
        // Applies the whole offset whatever is in the way, so the final position is the sum of the
        // recorded moves.
        moves.push_back(offset);
        setPosition(getPosition() + offset);
    }

    std::vector<ZEPH::Vector3> moves;
};

using Selection = QUADRON::Scene::Selection;

class PickTest : public SceneClientFixture
{
protected:
    void SetUp() override
    {
        // PickNode is a MovableNode, so that class is registered before the tests make nodes.
        QUADRON::MovableNode::registerClass();
        SceneClientFixture::SetUp();
        // Equal sides give the square view that project() relies on and put pixel (50, 50) at the
        // centre. The size has to be set before update().
        camera.setWidth(100);
        camera.setHeight(100);
        camera.update();
        // The screen queries take no camera argument and work with the active one.
        camera.setActive();
    }

    // A node at the position of the given edge length, parented when a parent is given.
    PickNode* addNode(const ZEPH::Vector3& position, float size = 1.0f, PickNode* parent = nullptr)
    {
        auto* node = make<PickNode>();
        if (parent != nullptr)
            node->setParent(parent);
        node->setPosition(position);
        node->setScale(ZEPH::Vector3(size));
        // Filed last, because the box is computed from the parent, position and scale set above.
        client->addRenderable(node, node->getWorldAABB(false));
        return node;
    }

    // Where the camera (at the origin, looking down -z, square view) shows a point, in
    // normalised screen coordinates: (0, 0) top left.
    ZEPH::Vector2 project(const ZEPH::Vector3& point) const
    {
        // Half the height of the view at the point's depth. A point with x equal to it gives 0.5 +
        // 0.5 = 1, the right edge; y is subtracted because screen y grows downwards. The point
        // must lie in front of the camera, with z below 0.
        const float halfExtent = -point.z * std::tan(camera.getFov() * 0.5f);
        return ZEPH::Vector2(0.5f + point.x / (2.0f * halfExtent), 0.5f - point.y / (2.0f * halfExtent));
    }

    static bool contains(const Selection& nodes, const PickNode* node)
    {
        return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
    }
};

TEST_F(PickTest, TheWholeScreenFindsEveryNodeInViewAndABadRectangleNothing)
{
    PickNode* ahead = addNode(ZEPH::Vector3(0, 0, -5));
    PickNode* aside = addNode(ZEPH::Vector3(1, 1, -10));
    PickNode* behind = addNode(ZEPH::Vector3(0, 0, 5));
    PickNode* farLeft = addNode(ZEPH::Vector3(-20, 0, -5));
    // The flag selects one of two ways of testing a node against the area, and both have to give
    // the same answer.
    for (const bool sat : {false, true})
    {
        const Selection all = client->getRenderablesInScreenArea(0, 0, 1, 1, sat, false);
        EXPECT_EQ(all.size(), 2u) << sat;
        EXPECT_TRUE(contains(all, ahead) && contains(all, aside)) << sat;
        EXPECT_FALSE(contains(all, behind) || contains(all, farLeft)) << sat;
    }
    // NaN makes every ordered comparison false, so a plain "below 0" or "above 1" test would let
    // it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In order: no width, no height, left and right swapped, beyond 1 in x, below 0, beyond 1 in
    // y, and NaN at either end.
    const float rectangles[][4] = {{0.3f, 0, 0.3f, 1}, {0, 0.5f, 1, 0.5f}, {0.6f, 0, 0.4f, 1}, {0, 0, 1.2f, 1},
                                   {-0.1f, 0, 1, 1},   {0, 0, 1, 1.2f},    {nan, 0, 1, 1},     {0, 0, 1, nan}};
    for (const auto& r : rectangles)
    {
        EXPECT_TRUE(client->getRenderablesInScreenArea(r[0], r[1], r[2], r[3], false, true).empty())
            << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
    }
}

TEST_F(PickTest, ARectangleFindsTheSmallNodesWhoseCentresItShows)
{
    const float x0 = 0.5f, y0 = 0.4f, x1 = 0.7f, y1 = 0.6f;
    // At depth 10, in screen units: 0.47 (just left of the rectangle), 0.52, 0.6, 0.68 and
    // 0.73 across the middle, and 0.6 just above it. A node spans about 0.006.
    const float half = 10.0f * std::tan(camera.getFov() * 0.5f);
    // The inverse of project() at depth 10: u = 0.5 gives x = 0 and u = 1 gives x = half, while v
    // is turned over.
    const auto at = [half](float u, float v) { return ZEPH::Vector3((u - 0.5f) * 2.0f * half, (0.5f - v) * 2.0f * half, -10.0f); };
    std::vector<PickNode*> nodes;
    for (const auto& [u, v] : std::vector<std::pair<float, float>>{{0.47f, 0.5f}, {0.52f, 0.5f}, {0.6f, 0.5f},
                                                                   {0.68f, 0.5f}, {0.73f, 0.5f}, {0.6f, 0.37f}})
        nodes.push_back(addNode(at(u, v), 0.1f));
    for (const bool sat : {false, true})
    {
        const Selection found = client->getRenderablesInScreenArea(x0, y0, x1, y1, sat, false);
        for (PickNode* node : nodes)
        {
            const ZEPH::Vector2 screen = project(node->getPosition());
            // The expected answer comes from projecting the centre, independently of the scene's
            // own test.
            const bool shown = screen.x > x0 && screen.x < x1 && screen.y > y0 && screen.y < y1;
            EXPECT_EQ(contains(found, node), shown) << screen.x << ", " << screen.y << (sat ? " SAT" : "");
        }
        // 0.52, 0.6 and 0.68 on the middle row. The fixed count guards against a mistake in
        // project() that would make the comparison above pass with too few nodes.
        EXPECT_EQ(found.size(), 3u);
    }
}

TEST_F(PickTest, AChildInsideTheRectangleIsDroppedUnlessNestedNodesAreKept)
{
    PickNode* parent = addNode(ZEPH::Vector3(0, 0, -5));
    PickNode* child = addNode(ZEPH::Vector3(0.3f, 0, -5), 0.5f, parent);
    // Its parent is itself a nested node, so this one has to be dropped through a chain of two
    // parents, not just one.
    PickNode* grandchild = addNode(ZEPH::Vector3(-0.3f, 0, -5), 0.2f, child);
    PickNode* other = addNode(ZEPH::Vector3(1, 0, -8));
    const Selection topmost = client->getRenderablesInScreenArea(0, 0, 1, 1, false, false);
    // Only parent and other have no found node above them; the other two are left out although
    // they are in view.
    EXPECT_EQ(topmost.size(), 2u);
    EXPECT_TRUE(contains(topmost, parent) && contains(topmost, other));
    const Selection nested = client->getRenderablesInScreenArea(0, 0, 1, 1, false, true);
    EXPECT_EQ(nested.size(), 4u);
    EXPECT_TRUE(contains(nested, child) && contains(nested, grandchild));
}

TEST_F(PickTest, ASegmentStartingInsideABoxMeetsItWhereItLeaves)
{
    // The box spans z = -4.5 to -5.5, and the segment of length 10 starts at its centre, so there
    // is no entry face to report.
    PickNode* node = addNode(ZEPH::Vector3(0, 0, -5));
    ZEPH::RayHit hit;
    const Selection found = client->getRenderablesBySegment(ZEPH::Vector3(0, 0, -5), ZEPH::Vector3(0, 0, -15), hit);
    ASSERT_EQ(found, (Selection{node}));
    EXPECT_TRUE(hit.hit);
    // t = 0.05 of the segment: the exit face at z = -5.5.
    EXPECT_NEAR(hit.point.z, -5.5f, 1e-5f);
    // The normal points out of the box through the exit face, along the segment. A hit from
    // outside has it facing the start, as in the next test.
    EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);
}

TEST_F(PickTest, SegmentHitsComeNearestFirstWhateverTheOctreeOrderAndTheHitIsTheNearest)
{
    // The nodes are added in both orders, so a result that merely follows the order of adding
    // fails in one pass.
    for (const bool nearFirst : {true, false})
    {
        PickNode* nearNode = make<PickNode>();
        PickNode* farNode = make<PickNode>();
        nearNode->setPosition(ZEPH::Vector3(0, 0, -3));
        farNode->setPosition(ZEPH::Vector3(0, 0, -8));
        for (PickNode* node : nearFirst ? std::vector<PickNode*>{nearNode, farNode} : std::vector<PickNode*>{farNode, nearNode})
            client->addRenderable(node, node->getWorldAABB(false));
        ZEPH::RayHit hit;
        const Selection found = client->getRenderablesBySegment(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, -20), hit);
        EXPECT_EQ(found, (Selection{nearNode, farNode})) << nearFirst;
        // The nearer unit box is centred at z = -3, so the segment enters it at -2.5.
        EXPECT_NEAR(hit.point.z, -2.5f, 1e-5f) << nearFirst;
        EXPECT_FLOAT_EQ(hit.normal.z, 1.0f) << nearFirst;
        // Emptied after each pass, so the second starts clean and the miss below finds nothing to
        // hit.
        client->removeRenderable(nearNode);
        client->removeRenderable(farNode);
    }
    // A miss leaves the record as it was.
    ZEPH::RayHit untouched;
    EXPECT_TRUE(client->getRenderablesBySegment(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(0, 0, -20), untouched).empty());
    EXPECT_FALSE(untouched.hit);
}

TEST_F(PickTest, TheScreenPointPickFollowsTheCameraRay)
{
    PickNode* centre = addNode(ZEPH::Vector3(0, 0, -20));
    // Its near face is at z = -39.5, while the segment ends at about -30.
    PickNode* beyond = addNode(ZEPH::Vector3(0, 0, -40));
    ZEPH::RayHit hit;
    // Length 30 from the near plane: the second box lies past the segment's end and its box.
    const Selection found = client->getRenderablesInScreenPoint(50, 50, hit, 30.0f);
    EXPECT_EQ(found, (Selection{centre}));
    EXPECT_FALSE(contains(found, beyond));
    // The ray is derived from the camera rather than given as exact points, so the tolerance is
    // wider than in the segment tests.
    EXPECT_NEAR(hit.point.z, -19.5f, 1e-3f);
}

TEST_F(PickTest, TheManagersScreenPointPickReachesThe150UnitsOfTheCurrentScene)
{
    PickNode* near = addNode(ZEPH::Vector3(0, 0, -20));
    PickNode* far = addNode(ZEPH::Vector3(0, 0, -140));
    // Its near face, at z = -159.5, is beyond the reach of 150 units; the node at -140 is entered
    // at -139.5 and counts.
    addNode(ZEPH::Vector3(0, 0, -160));
    QUADRON::SceneManagerClient manager(world.get());
    ZEPH::RayHit hit;
    // Without a current scene the pick returns an empty selection and leaves the hit record
    // untouched.
    EXPECT_TRUE(manager.pickScreenPoint(50, 50, hit).empty()) << "no current scene";
    EXPECT_FALSE(hit.hit);
    manager.setCurScene(client.get());
    EXPECT_EQ(manager.pickScreenPoint(50, 50, hit), (Selection{near, far}));
    EXPECT_NEAR(hit.point.z, -19.5f, 1e-3f);
    // The manager lets go of the fixture's scene before it is destroyed itself.
    manager.setCurScene(nullptr);
}

TEST_F(PickTest, TheBoxQueryAnswersTheMovableNodesOverlappingIt)
{
    PickNode* inside = addNode(ZEPH::Vector3(0, 0, -5));
    addNode(ZEPH::Vector3(10, 0, -5));
    // Lies within the range but is no movable node, so the query has to leave it out.
    RecordingDrawable plain("plain", nullptr);
    client->addRenderable(&plain, boxAround(ZEPH::Vector3(0, 0, -5)));
    const QUADRON::Scene::NodeList found = client->getPartByRange(ZEPH::Vector3(-1, -1, -6), ZEPH::Vector3(1, 1, -4));
    EXPECT_EQ(found, (QUADRON::Scene::NodeList{inside}));
    QUADRON::Scene* asLogicScene = client.get();
    // The same query through the base class, with a box in place of two corners.
    EXPECT_EQ(asLogicScene->getPartByRange(ZEPH::Box(ZEPH::Vector3(-1, -1, -6), ZEPH::Vector3(1, 1, -4))).size(), 1u);
    // Swapped corners are not put in order, so the range is empty although it names the same
    // corners.
    EXPECT_TRUE(client->getPartByRange(ZEPH::Vector3(1, 1, -4), ZEPH::Vector3(-1, -1, -6)).empty()) << "corners kept as given";
    // A local object that the scene holds by address, so it is removed before it goes out of
    // scope.
    client->removeRenderable(&plain);
}

TEST_F(PickTest, PlacingAlongASegmentStopsAtTheNodeItselfAndPassesOverItsChildren)
{
    const ZEPH::Vector3 start(0, 0, 0);
    const ZEPH::Vector3 end(0, 0, -20);

    PickNode* nearest = addNode(ZEPH::Vector3(0, 0, -5));
    PickNode* behindIt = addNode(ZEPH::Vector3(0, 0, -10));
    // The node being placed is the first one on the segment. The search ends there with no move
    // and does not go on to the node behind it.
    client->setPartPositionBySegment(nearest, start, end);
    EXPECT_TRUE(nearest->moves.empty()) << "the nearest candidate is the node itself";
    client->removeRenderable(nearest);
    client->removeRenderable(behindIt);

    // This node stands off the segment, and the child added next is the first thing on it, at z =
    // -3. The unselectable node at -7 follows. Both have to be passed over to reach the target at
    // -12.
    PickNode* moved = addNode(ZEPH::Vector3(5, 0, -5));
    addNode(ZEPH::Vector3(0, 0, -3), 1.0f, moved);
    PickNode* unselectable = addNode(ZEPH::Vector3(0, 0, -7));
    unselectable->setSelectable(false);
    PickNode* target = make<PickNode>();
    target->setPosition(ZEPH::Vector3(0, 0, -12));
    // Three units high, so the target's height and the moved node's own height of 1 can be told
    // apart in the first move.
    target->setScale(ZEPH::Vector3(1, 3, 1));
    client->addRenderable(target, target->getWorldAABB(false));
    client->setPartPositionBySegment(moved, start, end);
    // Raised by its own height with its child (1) and the target's (3), then swept to where the
    // segment enters the target.
    ASSERT_EQ(moved->moves.size(), 2u);
    EXPECT_EQ(moved->moves[0], ZEPH::Vector3(0, 4, 0));
    // After the lift the node is at (5, 4, -5). The segment enters the target at (0, 0, -11.5),
    // and the difference is this offset.
    EXPECT_EQ(moved->moves[1], ZEPH::Vector3(-5, -4, -6.5f));
    // The node's centre ends on the entry point itself, because PickNode's move is not stopped by
    // the target.
    EXPECT_EQ(moved->getPosition(), ZEPH::Vector3(0, 0, -11.5f));
}

TEST(SceneClientMouse, ThePositionIsTheInstalledSourcesOrTheTopLeftCorner)
{
    EXPECT_EQ(QUADRON::SceneClient::mousePosition(), ZEPH::Vector2(0, 0));
    QUADRON::SceneClient::setMousePositionSource([] { return ZEPH::Vector2(12.5f, 40); });
    EXPECT_EQ(QUADRON::SceneClient::mousePosition(), ZEPH::Vector2(12.5f, 40));
    // The source is static and outlasts the test, so it is cleared; with none installed the
    // position is (0, 0) again.
    QUADRON::SceneClient::setMousePositionSource(nullptr);
    EXPECT_EQ(QUADRON::SceneClient::mousePosition(), ZEPH::Vector2(0, 0));
}

TEST_F(PickTest, PlacingAtAPositionOnlySetsIt)
{
    PickNode* node = addNode(ZEPH::Vector3(0, 0, -5));
    addNode(ZEPH::Vector3(0, 0, -8));
    // With the last argument false the position is set directly: no sweep is made, and a node
    // already standing there does not matter.
    client->setPartPosition(node, ZEPH::Vector3(0, 0, -8), false);
    EXPECT_TRUE(node->moves.empty());
    EXPECT_EQ(node->getPosition(), ZEPH::Vector3(0, 0, -8));

    // Under the mouse: at the centre of the view the segment meets the other node first.
    QUADRON::SceneClient::setMousePositionSource([] { return ZEPH::Vector2(50, 50); });
    PickNode* dragged = addNode(ZEPH::Vector3(4, 0, -5));
    // With true the mouse decides and the given position is not used, as (100, 100, 100) shows.
    client->setPartPosition(dragged, ZEPH::Vector3(100, 100, 100), true);
    // Cleared before the ASSERT below, which leaves the test on failure and would otherwise keep
    // the source installed for later tests.
    QUADRON::SceneClient::setMousePositionSource(nullptr);
    ASSERT_EQ(dragged->moves.size(), 2u);
    // Both earlier nodes now stand at z = -8, so the segment through the centre of the view enters
    // at -7.5.
    EXPECT_NEAR(dragged->getPosition().z, -7.5f, 1e-3f);
}
}
}
