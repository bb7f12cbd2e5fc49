/*
 * Checks the static Scene functions that move, turn, scale and measure a list of nodes as one
 * group, called both from C++ and from Lua. A case builds nodes through the fixture, which keeps
 * them in a selection, runs one operation on that selection, and compares the resulting placement
 * and the recorded events with an exact string. Several cases share one fixture, so the selection
 * has to be emptied between them, or earlier nodes would join the next group. The expected numbers
 * rest on nodes being unit cubes centred on their position unless scaled.
 */
#include "MovableTestSupport.h"

#include "engine/math/OrientedBox.h"
#include "engine/math/Transform.h"
#include "engine/script/LuaValue.h"
#include "logic/instance/Scene.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using MovableTest::NearVector;
using MovableTest::TestNode;
using QUADRON::Scene;
using ZEPH::Vector3;

namespace
{
// A node whose own move follows the offset, as the moving kinds do, and which can be made
// flat along x.
class MovingNode : public TestNode
{
public:
    using TestNode::TestNode;
    void move(const Vector3& offset) override { moveBy(offset); }
    ZEPH::OrientedBox getWorldOBB() override
    {
        // The box is computed normally and then loses its x extent, so centre and axes stay those
        // of the real node.
        ZEPH::OrientedBox box = TestNode::getWorldOBB();
        if (flat)
            box.halfExtents.x = 0.0f;
        return box;
    }
    bool isEntity() const override { return entity; }
    bool flat = false;
    bool entity = false;
};

// Rounded to a thousandth and without negative zeros, so rotations compare as text.
std::string rounded(const Vector3& v)
{
    // Adding 0.0f turns a negative zero into a plain one: -0.0001 rounds to -0, and -0 + 0 prints
    // as "0". Without it, harmless noise from a rotation would fail a text comparison.
    auto round = [](float value) { return std::round(value * 1000.0f) / 1000.0f + 0.0f; };
    return MovableTest::text(Vector3(round(v.x), round(v.y), round(v.z)));
}

class SceneSelection : public MovableTest::MovableFixture
{
public: // the cases of the table reach these through the fixture
    MovingNode* at(const char* name, const Vector3& position, QUADRON::Instance* parent = nullptr)
    {
        MovingNode* made = make<MovingNode>(name, &events);
        made->setPosition(position);
        if (parent != nullptr)
            made->setParent(parent);
        // Making order is the order of the selection, and some operations depend on it: the
        // oriented box without a reference takes the axes of the first node in the cases below.
        all.push_back(made);
        events.clear();
        return made;
    }

    static void hits(TestNode* node, float fraction)
    {
        // The node answers every later sweep this way, whatever offset it is asked about. The
        // fraction is the part of the offset it can travel before the hit.
        node->sweepAnswer.collided = true;
        node->sweepAnswer.moveRatio = fraction;
    }

    // Every node made, in making order: name, position and rotation.
    std::string placement()
    {
        std::string out;
        for (QUADRON::MovableNode* n : all)
            out += std::string(n->getName().c_str()) + rounded(n->getPosition()) + rounded(n->getRotation()) + " ";
        return out;
    }

    // The recorded signals and notifications 3 and 4, in order.
    std::string told()
    {
        std::string out;
        for (const std::string& event : events)
        {
            // Signal events have no ":n" after the node name and pass straight through. Including
            // the colon in the suffix keeps a code such as 13 from passing as 3.
            if (event.find(":n") == std::string::npos || event.ends_with(":n3") || event.ends_with(":n4"))
                out += event + " ";
        }
        return out;
    }

    std::string publishAndRun(const char* chunk)
    {
        for (QUADRON::MovableNode* n : all)
        {
            // Each node becomes a Lua global under its own name, so a chunk can write a or b
            // directly. Two nodes with one name would leave just the later one reachable.
            LUA_REGISTER::LuaValue<QUADRON::MovableNode*>::push(L, n);
            lua_setglobal(L, n->getName().c_str());
        }
        if (luaL_dostring(L, chunk) != LUA_OK)
        {
            // The message is copied before the pop, because Lua may free the string once it has
            // left the stack.
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return "ok";
    }

    // Used both as the argument of the Scene calls and as the list that placement() prints.
    // Clearing it forgets the pointers but destroys no node.
    Scene::Selection all;
};

struct SelectionCase
{
    const char* name;
    // Takes the fixture as a parameter, since the table's lambdas capture nothing, and returns the
    // text to compare.
    std::function<std::string(SceneSelection&)> run;
    const char* expected;
};

constexpr float Largest = std::numeric_limits<float>::max();
const Vector3 X(1, 0, 0);
}

TEST_F(SceneSelection, EdgeCases)
{
    const SelectionCase cases[] = {
        {"a zero offset moves nothing and tells nobody",
         [](SceneSelection& t) {
             t.at("a", Vector3(0, 0, 0));
             Scene::move(t.all, Vector3(0, 0, 0), true);
             // The bar separates placement from events; nothing after it means that no signal and
             // no notification 3 or 4 was recorded.
             return t.placement() + "| " + t.told();
         },
         "a(0 0 0)(0 0 0) | "},
        {"a largest-float component marks the offset absent",
         [](SceneSelection& t) {
             t.at("a", Vector3(0, 0, 0));
             Scene::move(t.all, Vector3(1, Largest, 0), true);
             // The marker counts in any component: y in the forced move and x here. Neither call
             // may shift the node, not even by the valid 1 in the first offset.
             Scene::moveUntilCollide(t.all, Vector3(Largest, 0, 0));
             return t.placement() + "| " + t.told();
         },
         "a(0 0 0)(0 0 0) | "},
        {"a parent moved with its child carries the child once",
         [](SceneSelection& t) {
             QUADRON::MovableNode* parent = t.at("p", Vector3(0, 0, 0));
             t.at("c", Vector3(1, 0, 0), parent);
             // The child rides along with its parent from 1 to 2. If it were also moved as a list
             // entry it would end at 3.
             Scene::move(t.all, X, false);
             return t.placement();
         },
         "p(1 0 0)(0 0 0) c(2 0 0)(0 0 0) "},
        {"one of three colliding cancels the move",
         [](SceneSelection& t) {
             t.at("a", Vector3(0, 0, 0));
             // Just the middle node reports a collision, so this shows that the nodes before and
             // after it are held back as well, and that none of them signals.
             t.at("b", Vector3(5, 0, 0))->sweepAnswer.collided = true;
             t.at("c", Vector3(9, 0, 0));
             Scene::move(t.all, X, false);
             return t.placement() + "| " + t.told();
         },
         "a(0 0 0)(0 0 0) b(5 0 0)(0 0 0) c(9 0 0)(0 0 0) | "},
        {"force moves all three despite the collision",
         [](SceneSelection& t) {
             t.at("a", Vector3(0, 0, 0));
             t.at("b", Vector3(5, 0, 0))->sweepAnswer.collided = true;
             t.at("c", Vector3(9, 0, 0));
             // The third argument is what differs from the case before: true skips the cancelling,
             // and b moves although its sweep still reports a hit.
             Scene::move(t.all, X, true);
             return t.placement();
         },
         "a(1 0 0)(0 0 0) b(6 0 0)(0 0 0) c(10 0 0)(0 0 0) "},
        {"fractions 0.5 and 0.25 move both by a quarter",
         [](SceneSelection& t) {
             t.hits(t.at("a", Vector3(0, 0, 0)), 0.5f);
             t.hits(t.at("b", Vector3(0, 5, 0)), 0.25f);
             // The smallest fraction wins for the whole group: 4 * 0.25 = 1 for both nodes. Using
             // each node's own fraction would take a to 2 and change their spacing.
             Scene::moveUntilCollide(t.all, Vector3(4, 0, 0));
             return t.placement();
         },
         "a(1 0 0)(0 0 0) b(1 5 0)(0 0 0) "},
        {"without a hit both move the whole offset",
         [](SceneSelection& t) {
             t.at("a", Vector3(0, 0, 0));
             t.at("b", Vector3(0, 5, 0));
             Scene::moveUntilCollide(t.all, Vector3(4, 0, 0));
             return t.placement();
         },
         "a(4 0 0)(0 0 0) b(4 5 0)(0 0 0) "},
        {"an axis of length 2 turns nothing",
         [](SceneSelection& t) {
             t.at("a", Vector3(0, 0, 0));
             // Position and rotation stay as they were, yet notification 3 is still sent, so a
             // listener cannot take that code as proof of a change.
             Scene::rotateAround(t.all, Vector3(0, 2, 0), 90.0f);
             return t.placement() + "| " + t.told();
         },
         "a(0 0 0)(0 0 0) | a:n3 "},
        {"a unit axis turns the pair about their common centre, rotation told before position",
         [](SceneSelection& t) {
             t.at("a", Vector3(1, 0, 0));
             t.at("b", Vector3(3, 0, 0));
             // The common centre is (2, 0, 0). A yaw of 90 takes +x to -z, so a, at offset (-1, 0,
             // 0), lands at (2, 0, 1) and b at (2, 0, -1). The event text is not rounded, which is
             // why "-0" appears in it.
             Scene::rotateAround(t.all, Vector3(0, 1, 0), 90.0f);
             return t.placement() + "| " + t.told();
         },
         "a(2 0 1)(0 90 0) b(2 0 -1)(0 90 0) | a:n3 a:rotation (-0 0 0)->(-0 90 0) a:position (1 0 0)->(2 0 1) "
         "b:n3 b:rotation (-0 0 0)->(-0 90 0) b:position (3 0 0)->(2 0 -1) "},
        {"an entity's mirrored yaw turns the other way",
         [](SceneSelection& t) {
             MovingNode* entity = t.at("e", Vector3(1, 0, 0));
             entity->setRotation(Vector3(0, 30, 0));
             entity->entity = true;
             // The yaw goes from 30 to 30 - 90 = -60, where an ordinary node would reach 120.
             // Being the only node, it turns about its own centre and keeps its position.
             Scene::rotateY(t.all, 90.0f);
             return t.placement();
         },
         "e(1 0 0)(0 -60 0) "},
        {"an explicit centre turns a listed child with its parent, once",
         [](SceneSelection& t) {
             QUADRON::MovableNode* parent = t.at("p", Vector3(1, 0, 0));
             t.at("c", Vector3(2, 0, 0), parent);
             // About the origin, (1, 0, 0) goes to (0, 0, -1) and (2, 0, 0) to (0, 0, -2). A child
             // turned a second time on its own would show a yaw of 180.
             Scene::rotateAround(t.all, Vector3(0, 1, 0), Vector3(0, 0, 0), 90.0f);
             return t.placement();
         },
         "p(0 0 -1)(0 90 0) c(0 0 -2)(0 90 0) "},
        {"a scale by (1, 1, 1) still tells position, size and notifications 4 and 3",
         [](SceneSelection& t) {
             QUADRON::MovableNode* parent = t.at("a", Vector3(0, 0, 0));
             t.at("c", Vector3(3, 0, 0), parent);
             t.at("b", Vector3(5, 0, 0));
             // Equal old and new values are still signalled. The listed child c stays silent,
             // since it is handled through its parent a, while b, which has no parent, tells the
             // same sequence as a.
             Scene::scale(t.all, Vector3(1, 1, 1));
             return t.placement() + "| " + t.told();
         },
         "a(0 0 0)(0 0 0) c(3 0 0)(0 0 0) b(5 0 0)(0 0 0) | a:n3 a:position (0 0 0)->(0 0 0) "
         "a:size (1 1 1)->(1 1 1) a:n4 a:n3 b:n3 b:position (5 0 0)->(5 0 0) b:size (1 1 1)->(1 1 1) b:n4 b:n3 "},
        {"a scale by two about the centre of the boxes",
         [](SceneSelection& t) {
             t.at("a", Vector3(0.5f, 0.5f, 0.5f));
             t.at("b", Vector3(2.5f, 0.5f, 0.5f));
             // The boxes cover 0 to 3 on x, so the centre is 1.5. Offsets of -1 and 1 double to -2
             // and 2, giving -0.5 and 3.5, and b's own size doubles on x as well.
             Scene::scale(t.all, Vector3(2, 1, 1));
             return t.placement() + rounded(t.all[1]->getSize());
         },
         "a(-0.5 0.5 0.5)(0 0 0) b(3.5 0.5 0.5)(0 0 0) (2 1 1)"},
        {"boxes (0..1) and (2..3) give 0..3, a null entry skipped",
         [](SceneSelection& t) {
             t.at("a", Vector3(0.5f, 0.5f, 0.5f));
             t.at("b", Vector3(2.5f, 0.5f, 0.5f));
             Scene::Selection withNull = t.all;
             // The null goes between the two nodes, so the result is right only if the loop
             // carries on past it to b.
             withNull.insert(withNull.begin() + 1, nullptr);
             const ZEPH::Box box = Scene::getWorldAABB(withNull, true);
             return std::string(box.isValid ? "valid " : "invalid ") + rounded(box.vMin) + rounded(box.vMax);
         },
         "valid (0 0 0)(3 1 1)"},
        {"no nodes give the empty box and the all-zero oriented box",
         [](SceneSelection&) {
             // An empty selection must give exactly a default-constructed Box, not just one marked
             // invalid.
             const ZEPH::Box box = Scene::getWorldAABB({}, true);
             const ZEPH::OrientedBox obb = Scene::getWorldOBB({}, nullptr);
             return std::string(box.isValid || box != ZEPH::Box() ? "not empty " : "empty ") + rounded(obb.centre) +
                    rounded(obb.halfExtents) + rounded(obb.axes.getRow(0)) + rounded(obb.axes.getRow(2));
         },
         "empty (0 0 0)(0 0 0)(0 0 0)(0 0 0)"},
        {"a flat selection gives half extents 0 at the reference's centre",
         [](SceneSelection& t) {
             // One zero extent is enough to make all three zero, though y and z still have a size.
             // The centre remains usable.
             t.at("a", Vector3(3, 4, 5))->flat = true;
             const ZEPH::OrientedBox obb = Scene::getWorldOBB(t.all, nullptr);
             return rounded(obb.centre) + rounded(obb.halfExtents);
         },
         "(3 4 5)(0 0 0)"},
        {"the box of two nodes lies in the reference's axes",
         [](SceneSelection& t) {
             t.at("a", Vector3(0, 0, 0))->setRotation(Vector3(0, 90, 0));
             t.at("b", Vector3(4, 0, 0));
             // Without a reference the axes are those of a, the first node, turned by 90 degrees.
             // The pair spans -0.5 to 4.5 on world x, which lies along a's local z, so the 2.5
             // half extent shows up in z.
             const ZEPH::OrientedBox obb = Scene::getWorldOBB(t.all, nullptr);
             // With the unturned b as reference the same span lies on local x. The centre is (2,
             // 0, 0) either way.
             const ZEPH::OrientedBox plain = Scene::getWorldOBB(t.all, t.all[1]);
             return rounded(obb.centre) + rounded(obb.halfExtents) + rounded(obb.axes.getRow(0)) + " " +
                    rounded(plain.centre) + rounded(plain.halfExtents) + rounded(plain.axes.getRow(0));
         },
         "(2 0 0)(0.5 0.5 2.5)(0 0 -1) (2 0 0)(2.5 0.5 0.5)(1 0 0)"},
    };
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The whole table runs in one test body, so SetUp does not run between cases and the lists
        // must be reset here.
        all.clear();
        events.clear();
        EXPECT_EQ(c.run(*this), c.expected);
    }
}

TEST_F(SceneSelection, OrientedBoxOfAPartTurned45DegreesIsItsOwn)
{
    MovingNode* part = at("part", Vector3(1, 2, 3));
    // Half extents are half the scaled size: (2, 1, 4) gives (1, 0.5, 2). A box in world axes
    // would instead reach about 2.12 on x, so these numbers show that the part's own axes are
    // used.
    part->setScale(Vector3(2, 1, 4));
    part->setRotation(Vector3(0, 45, 0));
    const ZEPH::OrientedBox own = part->getWorldOBB();
    const ZEPH::OrientedBox box = Scene::getWorldOBB(all, nullptr);
    EXPECT_THAT(box.centre, NearVector(own.centre));
    EXPECT_THAT(box.halfExtents, NearVector(Vector3(1, 0.5f, 2)));
    // The sine and cosine of 45 degrees are both sqrt(0.5), which fills the x and z entries of the
    // turned rows.
    const float h = std::sqrt(0.5f);
    EXPECT_THAT(box.axes.getRow(0), NearVector(Vector3(h, 0, -h)));
    EXPECT_THAT(box.axes.getRow(1), NearVector(Vector3(0, 1, 0)));
    EXPECT_THAT(box.axes.getRow(2), NearVector(Vector3(h, 0, h)));
}

TEST_F(SceneSelection, ScriptsReachTheStaticFunctions)
{
    MovingNode* a = at("a", Vector3(0.5f, 0.5f, 0.5f));
    MovingNode* b = at("b", Vector3(2.5f, 0.5f, 0.5f));
    // A value that is no node is left out of the selection.
    ASSERT_EQ(publishAndRun("Scene.move({a, 5, b}, {x = 1}, false)"), "ok");
    // The table {x = 1} leaves out y and z, and those components count as zero here. Moving b as
    // well shows that the stray 5 did not end the list early.
    EXPECT_EQ(a->getPosition(), Vector3(1.5f, 0.5f, 0.5f));
    EXPECT_EQ(b->getPosition(), Vector3(3.5f, 0.5f, 0.5f));
    // After the move the boxes span 1 to 2 and 3 to 4 on x, so the joint maximum is 4. The globals
    // a and b are still set from the chunk above.
    EXPECT_EQ(eval("Scene.getWorldAABB({a, b}, true)[3].x"), "4.0");
    EXPECT_EQ(eval("Scene.getWorldAABB({}, true)"), "nil");
    // The joint span of 1 to 4 on x has half extent 1.5 and centre 2.5, which entries 1 and 4
    // give. The optional second argument names the reference node.
    EXPECT_EQ(eval("Scene.getWorldOBB({a, b})[1].x"), "1.5");
    EXPECT_EQ(eval("Scene.getWorldOBB({a, b}, b)[4].x"), "2.5");
    // The form without a centre: the angle is the third argument.
    ASSERT_EQ(publishAndRun("Scene.rotateAround({a}, {y = 1}, 90)"), "ok");
    EXPECT_EQ(rounded(a->getRotation()), "(0 90 0)");
    ASSERT_EQ(publishAndRun("Scene.rotateY({b}, 90); Scene.scale({b}, {x = 2, y = 1, z = 1})"), "ok");
    EXPECT_EQ(rounded(b->getRotation()), "(0 90 0)");
    ASSERT_EQ(publishAndRun("Scene.moveUntilCollide({a, b}, {z = 2}); Scene.rotate({a}, {x = 0, y = -90, z = 0})"),
              "ok");
    // The move added 2 to z and no sweep reported a hit. The turn by -90 undid the earlier yaw
    // about a's own centre, so it left the position alone.
    EXPECT_EQ(rounded(a->getPosition()), "(1.5 0.5 2.5)");
    EXPECT_EQ(rounded(a->getRotation()), "(0 0 0)");
    // Passing nil or a number in place of the node list must not raise a Lua error, as that would
    // come back as the message and not as "ok".
    EXPECT_EQ(publishAndRun("Scene.move(nil, {x = 1}, true); Scene.getWorldOBB(7)"), "ok");
}

TEST_F(SceneSelection, AScaleByNoPositiveFactorLeavesTheNodesAlone)
{
    // Zero, negative, NaN and infinite factors, each in a single component, so one bad component
    // is enough to refuse the whole scale.
    const Vector3 refused[] = {Vector3(0, 1, 1), Vector3(-1, 1, 1), Vector3(1, 1, -2),
                               Vector3(1, std::numeric_limits<float>::quiet_NaN(), 1),
                               Vector3(std::numeric_limits<float>::infinity(), 1, 1)};
    for (const Vector3& factors : refused)
    {
        SCOPED_TRACE(MovableTest::text(factors));
        all.clear();
        MovingNode* parent = at("p", Vector3(0, 0, 0));
        MovingNode* child = at("c", Vector3(3, 0, 0), parent);
        // Only the parent is listed, so the check on c covers what a refused scale might do to an
        // unlisted child.
        Scene::scale({parent}, factors);
        EXPECT_EQ(placement(), "p(0 0 0)(0 0 0) c(3 0 0)(0 0 0) ");
        EXPECT_EQ(rounded(parent->getScale()), "(1 1 1)");
        EXPECT_EQ(told(), "");
        // The child still turns with its parent.
        parent->setRotation(Vector3(0, 90, 0));
        // A yaw of 90 takes the offset (3, 0, 0) to (0, 0, -3), which shows that the link between
        // child and parent survived the refused call.
        EXPECT_EQ(rounded(child->getPosition()), "(0 0 -3)");
    }
}

TEST_F(SceneSelection, ANodeListedTwiceOrUnderAListedParentIsMovedOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(const Scene::Selection&)> change;
        // In the rotate and scale cases the boxes span -0.5 to 1.5 on x, so the centre is 0.5.
        // Turning takes p from offset -0.5 on x to 0.5 on z; doubling the offsets gives -0.5 and
        // 1.5.
        const char* expected;
    };
    const Case cases[] = {
        {"move", [](const Scene::Selection& nodes) { Scene::move(nodes, Vector3(1, 0, 0), false); },
         "p(1 0 0)(0 0 0) c(2 0 0)(0 0 0) "},
        {"move until collide", [](const Scene::Selection& nodes) { Scene::moveUntilCollide(nodes, Vector3(1, 0, 0)); },
         "p(1 0 0)(0 0 0) c(2 0 0)(0 0 0) "},
        {"rotate", [](const Scene::Selection& nodes) { Scene::rotateY(nodes, 90.0f); },
         "p(0.5 0 0.5)(0 90 0) c(0.5 0 -0.5)(0 90 0) "},
        {"scale", [](const Scene::Selection& nodes) { Scene::scale(nodes, Vector3(2, 2, 2)); },
         "p(-0.5 0 0)(0 0 0) c(1.5 0 0)(0 0 0) "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        all.clear();
        MovingNode* parent = at("p", Vector3(0, 0, 0));
        MovingNode* child = at("c", Vector3(1, 0, 0), parent);
        // Both nodes are listed twice, and the child also sits under a listed parent, so a missing
        // filter for either would add an extra step to the result.
        c.change({parent, child, parent, child});
        EXPECT_EQ(placement(), c.expected);
        // A child scaled more than once would reach 4 or beyond. Wrapping one side in std::string
        // makes the comparison go by text and not by pointer.
        EXPECT_THAT(child->getScale(), NearVector(c.name == std::string("scale") ? Vector3(2, 2, 2) : Vector3(1, 1, 1)));
    }
}
