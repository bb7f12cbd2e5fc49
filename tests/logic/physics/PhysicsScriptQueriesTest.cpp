/*
 * Runs the physics world's queries as a script would: Lua chunks call methods on the global pw,
 * and the tests read the resulting tables back. A chunk leaves its answer in the global r, eval
 * turns an expression about it into text, and instanceAt turns a script object back into its C++
 * instance. The tests fix which keys a result table has, how far a query reaches, and how filter
 * arguments become a collision mask. Where a query could not easily give the wanted result, one is
 * filled in C++ and passed to createResultTable.
 */
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "logic/instance/InstanceReference.h"
#include "logic/physics/BlockColliderSource.h"
#include "logic/physics/CollisionTestResults.h"
#include "logic/physics/IteratorInvalidationChecker.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <map>
#include <string>

using namespace PhysicsTest;
using QUADRON::PhysicsWorld;

class PhysicsScriptQueriesTest : public PhysicsFixture
{
protected:
    // useBlocks replaces the map, so pw can be set only after it. It stands for the physics world
    // of that one map: a test that called configure later would destroy that world and leave pw
    // behind.
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        useBlocks();
        // The map's physics world gave its world's state the class.
        ASSERT_EQ(eval("type(PhysicsWorld)"), "table");
        LUA_REGISTER::LuaValue<PhysicsWorld*>::push(L, &physics());
        lua_setglobal(L, "pw");
    }

    // A part whose unit box body is added with the group (and every mask bit).
    TestPart* partInGroup(const btVector3& position, int group)
    {
        TestPart* part = make<TestPart>();
        auto shape = box(btVector3(0.5f, 0.5f, 0.5f));
        tagAsPartShape(*shape, part);
        auto made = QUADRON::InstanceRigidBody::create(part, 0, shape);
        made->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        objects.push_back(made);
        physics().addRigidBody(made.get(), group, -1);
        return part;
    }

    // Runs the chunk, which leaves its answer in the global "r".
    void run(const std::string& chunk)
    {
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    // The instance that the script object at the global path stands for.
    QUADRON::Instance* instanceAt(const char* expression)
    {
        EXPECT_EQ(luaL_dostring(L, (std::string("return ") + expression).c_str()), LUA_OK);
        QUADRON::Instance* instance = LUA_REGISTER::ObjectConversion<QUADRON::Instance>::tryRead(L, -1);
        lua_settop(L, 0);
        return instance;
    }
};

// The direction is 2 long, yet the ratio is 899.5 / 1000 = 0.8995: the direction's length does not
// count, and the reach is 1000 when no distance is given. The part on the other side begins at
// 1099.5, beyond that reach.
TEST_F(PhysicsScriptQueriesTest, ARayReachesAThousandUnlessToldAndAMissIsTargetTypeZero)
{
    TestPart* within = partInGroup(btVector3(900, 0, 0), 1);
    partInGroup(btVector3(-1100, 0, 0), 1);
    run("r = pw:raycast({x = 0, y = 0, z = 0}, {x = 2, y = 0, z = 0})");
    EXPECT_EQ(eval("r.targetType"), "2");
    EXPECT_EQ(instanceAt("r.target"), within);
    EXPECT_EQ(eval("math.abs(r.ratio - 0.8995) < 1e-4"), "true");
    EXPECT_EQ(eval("math.abs(r.collidePos.x - 899.5) < 1e-2"), "true");
    EXPECT_EQ(eval("math.abs(r.normalOnHitObject.x + 1) < 1e-4"), "true");

    run("r = pw:raycast({x = 0, y = 0, z = 0}, {x = -1, y = 0, z = 0})");
    // pairs walks a table in no fixed order, hence the sort. A miss has these two keys and no
    // others, so a script has to check targetType before it reads a position or a normal.
    run("keys = {} for k, v in pairs(r) do keys[#keys + 1] = k .. '=' .. tostring(v) end table.sort(keys) "
        "r = table.concat(keys, ',')");
    EXPECT_EQ(eval("r"), "ratio=1.0,targetType=0");
}

// The part of group 64 stands nearer, at x = 3, and hides the one of group 8192 at x = 6 whenever
// the mask lets it in. Which part is hit therefore tells whether the engine bits were in the mask.
TEST_F(PhysicsScriptQueriesTest, OldFilteringShiftsTheMaskAndAddsTheEngineBits)
{
    TestPart* engineGroup = partInGroup(btVector3(3, 0, 0), 64);
    TestPart* scriptGroup = partInGroup(btVector3(6, 0, 0), 2 << 12);
    struct Case
    {
        const char* call;
        TestPart* hit;
    };
    // In the last call 4 becomes 16384 and the low part is 1. The mask 16385 holds neither 64 nor
    // 8192, so the ray passes both parts.
    const Case cases[] = {
        {"pw:raycast({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 10)", engineGroup},
        // mask 8257: the script's 2 above the engine bits 65.
        {"pw:raycast({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 10, 2)", engineGroup},
        // mask 8193: the sixth argument replaces the engine bits.
        {"pw:raycast({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 10, 2, 1)", scriptGroup},
        {"pw:raycast({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 10, 4)", engineGroup},
        {"pw:raycast({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 10, 4, 1)", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        run(std::string("r = ") + c.call);
        EXPECT_EQ(instanceAt("r.target"), c.hit);
    }
}

// The extent is a full size: 1.2 around x = 1.5 covers 0.9 to 2.1, which is 0.1 into the block
// ending at 1 and 0.1 into the part beginning at 2. The normals point from what was hit toward the
// query's box, so to +x for the block and -x for the part.
TEST_F(PhysicsScriptQueriesTest, OverlapShapeReportsTheBlockAndThePartItPenetrates)
{
    setBlock({0, 0, 0}, 1);
    TestPart* part = partWithBody(0, btVector3(2.5f, 0.5f, 0.5f));
    run("r = pw:overlapShape({type = 'Box', extent = {x = 1.2, y = 0.8, z = 0.8}}, {x = 1.5, y = 0.5, z = 0.5}, {})"
        "table.sort(r, function(a, b) return a.targetType < b.targetType end)");
    EXPECT_EQ(eval("#r"), "2");
    EXPECT_EQ(eval("r[1].targetType"), "1");
    EXPECT_EQ(eval("r[1].blockPos.x .. ',' .. r[1].blockPos.y .. ',' .. r[1].blockPos.z"), "0,0,0");
    EXPECT_EQ(eval("r[2].targetType"), "2");
    EXPECT_EQ(instanceAt("r[2].target"), part);
    EXPECT_EQ(eval("math.abs(r[1].depth - 0.1) < 0.01 and math.abs(r[2].depth - 0.1) < 0.01"), "true");
    EXPECT_EQ(eval("r[1].normalOnSecondObject.x > 0.99 and r[2].normalOnSecondObject.x < -0.99"), "true");
    EXPECT_EQ(physics().getBlockColliderManager()->getColliderCount(), 0u);

    // A shape type that is not known raises no script error; the overlap finds nothing.
    run("r = pw:overlapShape({type = 'Nothing'}, {x = 1.5, y = 0.5, z = 0.5}, {})");
    EXPECT_EQ(eval("#r"), "0");
}

// One body is hit, but each joined part gets its own table. The parts sit at x = 3, 5 and 7 and
// begin at 2.5, 4.5 and 6.5, which over 20 units gives 0.125, 0.225 and 0.325.
TEST_F(PhysicsScriptQueriesTest, RaycastAllGivesOneTablePerJoinedPart)
{
    TestPart* first = make<TestPart>();
    TestPart* second = make<TestPart>();
    TestPart* third = make<TestPart>();
    auto compound = joinedParts({{first, btVector3(0, 0, 0)}, {second, btVector3(2, 0, 0)}, {third, btVector3(4, 0, 0)}});
    body(0, btVector3(3, 0, 0), compound, first);
    run("r = pw:raycastAll({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 20)"
        "table.sort(r, function(a, b) return a.ratio < b.ratio end)");
    ASSERT_EQ(eval("#r"), "3");
    EXPECT_EQ(instanceAt("r[1].target"), first);
    EXPECT_EQ(instanceAt("r[2].target"), second);
    EXPECT_EQ(instanceAt("r[3].target"), third);
    EXPECT_EQ(eval("math.abs(r[1].ratio - 0.125) < 1e-4 and math.abs(r[3].ratio - 0.325) < 1e-4"), "true");
}

TEST_F(PhysicsScriptQueriesTest, ShapeCastsFindTheNearestAndEveryTarget)
{
    floorOfBlocks(2);
    TestPart* part = partWithBody(0, btVector3(0.5f, 3.5f, 0.5f));
    run("r = pw:shapeCast({type = 'Sphere', radius = 0.25}, {x = 0.5, y = 8, z = 0.5}, {}, {x = 0, y = -1, z = 0})");
    EXPECT_EQ(instanceAt("r.target"), part);
    EXPECT_EQ(eval("math.abs(r.collidePos.y - 4) < 1e-3"), "true");
    // The sphere passes through the part (one result, its nearest) down to the block below.
    run("r = pw:shapeCastAll({type = 'Sphere', radius = 0.25}, {x = 0.5, y = 8, z = 0.5}, {}, {x = 0, y = -1, z = 0}, 10)"
        "table.sort(r, function(a, b) return a.ratio < b.ratio end)");
    // The sphere's centre is at y = 4.25 when it meets the part and at 1.25 when it meets the
    // block, so the ratios are 0.375 and 0.675 and the block sorts second. At x = z = 0.5 with
    // radius 0.25 it stays above one block of the four.
    EXPECT_EQ(eval("#r"), "2");
    EXPECT_EQ(eval("r[2].targetType"), "1");
    EXPECT_EQ(eval("r[2].blockPos.y"), "0");
    // A table without a type gives no shape to cast, and the answer is an ordinary miss with the
    // full ratio.
    run("r = pw:shapeCast({}, {x = 0.5, y = 8, z = 0.5}, {}, {x = 0, y = -1, z = 0})");
    EXPECT_EQ(eval("r.targetType .. ',' .. r.ratio"), "0,1.0");
}

// The part begins 99.5 units beyond the limit. It would be hit if the 1e12 were used as given, so
// the miss shows the cut.
TEST_F(PhysicsScriptQueriesTest, DistancesBeyondTheLimitAreCutAndLogged)
{
    partInGroup(btVector3(PhysicsWorld::MaxScriptQueryDistance + 100, 0, 0), 1);
    run("r = pw:raycast({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 1e12)");
    EXPECT_EQ(eval("r.targetType"), "0");
    EXPECT_EQ(LogCapture::countContaining("PhysicsWorld:raycast distance 1e+12 is above the limit of 4096"), 1u);
    // 0/0 is NaN, which compares false with any limit, so a check for too large a value does not
    // catch it. The answer still has to be an ordinary miss.
    run("r = pw:raycast({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 0/0)");
    EXPECT_EQ(eval("r.targetType .. ',' .. r.ratio"), "0,1.0");
}

// A result can outlast the instance it names. The type and the ratio stay, but target reads as
// nil, so a script has to test target even when targetType is 2.
TEST_F(PhysicsScriptQueriesTest, AResultOfAGoneInstanceHasNoTarget)
{
    TestPart* part = make<TestPart>();
    QUADRON::RayTestResult result;
    result.target = QUADRON::TestTarget::fromInstance(part);
    result.hitFraction = 0.5f;
    part->markRemoved();
    PhysicsWorld::createResultTable(L, result);
    lua_setglobal(L, "r");
    EXPECT_EQ(eval("r.targetType"), "2");
    EXPECT_EQ(eval("r.target"), "nil");
    EXPECT_EQ(eval("r.ratio"), "0.5");
    delete part;
}

TEST_F(PhysicsScriptQueriesTest, AFirstArgumentThatIsNoObjectIsAScriptError)
{
    // The dot call puts the empty table where a colon call would pass pw.
    ASSERT_NE(luaL_dostring(L, "PhysicsWorld.raycast({}, {x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0})"), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("no class at first argument. (forgot ':' expression ?)"),
              std::string::npos);
    lua_settop(L, 0);
    // The error leaves the call early, and no iteration scope may stay open behind it.
    EXPECT_EQ(QUADRON::IteratorInvalidationChecker::depth(), 0);
}

// The mask a query used, read back as the groups of the single-bit parts that it reports.
TEST_F(PhysicsScriptQueriesTest, TheFilterArgumentGivesTheMaskOfTheTable)
{
    // Each part has a group of a single bit, and they stand 2 apart along the ray, so an all-hits
    // query meets each one that its mask admits. Joining the groups of the reported parts with OR
    // gives the mask back, as far as these six bits can show it.
    const int groups[] = {1, 2, 64, 4096, 8192, 16384};
    std::map<QUADRON::Instance*, int> groupOf;
    int x = 2;
    for (int group : groups)
    {
        groupOf[partInGroup(btVector3(btScalar(x), 0, 0), group)] = group;
        x += 2;
    }
    const auto maskSeen = [&](const std::string& call)
    {
        run("r = " + call);
        int mask = 0;
        const int count = std::stoi(eval("#r"));
        for (int i = 1; i <= count; ++i)
            mask |= groupOf[instanceAt(("r[" + std::to_string(i) + "].target").c_str())];
        return mask;
    };
    constexpr int Every = 1 | 2 | 64 | 4096 | 8192 | 16384;
    struct Case
    {
        const char* call;
        bool newFiltering;
        int mask;
    };
    // Under the old filtering 3 is shifted by 12 to 12288; the engine bits 65 make it 12353, a low
    // part of 1 makes it 12289. The new filtering takes the 3 unshifted and ignores the low part.
    const Case cases[] = {
        {"pw:raycastAll({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0})", false, Every},
        {"pw:raycastAll({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 20, 3)", false, 12353},
        {"pw:raycastAll({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 20, 3, 1)", false, 12289},
        {"pw:raycastAll({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 20, 3)", true, 3},
        {"pw:raycastAll({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, 20, 3, 1)", true, 3},
        // Only the rays take a low part.
        {"pw:shapeCastAll({type = 'Sphere', radius = 0.1}, {x = 0, y = 0, z = 0}, {}, {x = 1, y = 0, z = 0}, 20, 3, 1)",
         false, 12353},
        {"pw:shapeCastAll({type = 'Sphere', radius = 0.1}, {x = 0, y = 0, z = 0}, {}, {x = 1, y = 0, z = 0}, 20, 3)",
         true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // The switch is loaded directly because configure would throw away the map, its parts and
        // the world behind pw. The queries follow the switch as it stands when they are called, so
        // one world serves both settings.
        ASSERT_TRUE(ZEPH::WorldConfig::Load(c.newFiltering ? R"({"useNewCollisionFiltering": true})"
                                                           : R"({"useNewCollisionFiltering": false})"));
        EXPECT_EQ(maskSeen(c.call), c.mask);
    }
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"useNewCollisionFiltering": false})"));
}

TEST_F(PhysicsScriptQueriesTest, ABlockHitGivesItsIntegerPositionAsAVector3)
{
    setBlock({3, 0, 0}, 1);
    // The chunk puts a table of its own into the global Vector3 before the query, so the metatable
    // to expect is known.
    run("Vector3 = {} r = pw:raycast({x = 0.5, y = 0.5, z = 0.5}, {x = 1, y = 0, z = 0})");
    EXPECT_EQ(eval("r.targetType"), "1");
    EXPECT_EQ(eval("getmetatable(r.blockPos) == Vector3"), "true");
    // A float would print as 3.0, so the joined text also shows that the coordinates are integers.
    EXPECT_EQ(eval("math.type(r.blockPos.x) .. r.blockPos.x .. math.type(r.blockPos.y) .. r.blockPos.z"),
              "integer3integer0");
    EXPECT_EQ(eval("r.target"), "nil");
    // Without a hit, raycastAll returns an empty table and not nil.
    run("r = pw:raycastAll({x = 0.5, y = 0.5, z = 0.5}, {x = -1, y = 0, z = 0}) r = #r .. type(r)");
    EXPECT_EQ(eval("r"), "0table");
}

TEST_F(PhysicsScriptQueriesTest, AnOverlapHasNoRatioAndATouchHasNoDepth)
{
    partWithBody(0, btVector3(2.5f, 0.5f, 0.5f));
    // The fallback to an empty table lets a query without hits give an empty key list instead of a
    // Lua error.
    const auto keysOf = [this](const std::string& call)
    {
        run("r = " + call +
            " local keys = {} for k in pairs(r[1] or {}) do keys[#keys + 1] = k end table.sort(keys)"
            " r = #r .. ':' .. table.concat(keys, ',')");
        return eval("r");
    };
    EXPECT_EQ(keysOf("pw:overlapShape({type = 'Box', extent = {x = 1.2, y = 1, z = 1}}, {x = 1.5, y = 0.5, z = 0.5}, {})"),
              "1:collidePos,depth,normalOnSecondObject,target,targetType");
    // A contact at distance 0 or beyond (a touch, as the physics world may hand it on) has no
    // penetration to report.
    struct Case
    {
        float distance;
        const char* keys;
    };
    // The depth is the distance with its sign turned, so -0.25 gives 0.25. From 0 upward the
    // position and the normal are left out together with the depth, and the table says only what
    // was touched.
    const Case cases[] = {
        {-0.25f, "blockPos,collidePos,depth=0.25,normalOnSecondObject,targetType"},
        {0.0f, "blockPos,targetType"},
        {0.01f, "blockPos,targetType"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        QUADRON::ContactTestResult touch;
        touch.target = QUADRON::TestTarget::ofBlock({1, 2, 3});
        touch.distance = c.distance;
        PhysicsWorld::createResultTable(L, touch);
        lua_setglobal(L, "touch");
        run("local keys = {} for k, v in pairs(touch) do"
            " keys[#keys + 1] = k == 'depth' and k .. '=' .. v or k end"
            " table.sort(keys) r = table.concat(keys, ',')");
        EXPECT_EQ(eval("r"), c.keys);
    }
}

TEST_F(PhysicsScriptQueriesTest, APointJointFromLuaKeepsTheBodiesCollidingAndNeedsTwoParts)
{
    // partWithBody also hands each part its body, which partInGroup does not. The unit boxes at y
    // = 2 and y = 1 just touch.
    TestPart* upper = partWithBody(1, btVector3(0, 2, 0));
    TestPart* lower = partWithBody(1, btVector3(0, 1, 0));
    LUA_REGISTER::pushInstance(L, upper);
    lua_setglobal(L, "upper");
    LUA_REGISTER::pushInstance(L, lower);
    lua_setglobal(L, "lower");
    run("pw:createPointJoint(upper, lower)");
    ASSERT_EQ(dynamics().getNumConstraints(), 1);
    const btTypedConstraint* joint = dynamics().getConstraint(0);
    EXPECT_EQ(joint->getConstraintType(), POINT2POINT_CONSTRAINT_TYPE);
    // A joint that disabled their collisions would be listed on the bodies.
    EXPECT_EQ(joint->getRigidBodyA().getNumConstraintRefs(), 0);
    EXPECT_EQ(joint->getRigidBodyB().getNumConstraintRefs(), 0);

    // With nil or a missing argument in place of a part the call raises no script error, which run
    // would report, and adds no constraint.
    run("pw:createPointJoint(nil, lower) pw:createPointJoint(upper)");
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
}
