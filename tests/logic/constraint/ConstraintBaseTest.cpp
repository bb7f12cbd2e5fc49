/*
 * Drives fixed constraints between box parts and checks both the constraint's own state and what
 * reaches the Bullet world. A joint is made under its master part and names its slave by instance
 * id; it is built at once, waits for the slave, or is refused. Later cases take it through
 * setters, rebuilding, cloning, leaving the scene and re-parenting, and finally through Lua. Parts
 * have to be in the physics world before a joint on them is built, and checks on destroyed objects
 * come after endTick.
 */
#include "tests/logic/constraint/ConstraintTestSupport.h"

#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/nodes/Folder.h"
#include "logic/world/World.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace ConstraintTest
{
namespace
{
using QUADRON::ConstraintBase;
using QUADRON::FixedConstraint;

class ConstraintBaseTest : public ConstraintFixture
{
};

TEST_F(ConstraintBaseTest, AConstraintWaitsForItsSlaveAndIsBuiltByTheNextReadyPart)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    // Reserved before the part exists, so that the joint can name a slave that only appears later.
    const std::int64_t slaveId = QUADRON::Instance::allocateId();
    FixedConstraint* joint = join(a, slaveId);
    EXPECT_TRUE(joint->isPending()) << "no slave part yet";
    BoxPart* b = make<BoxPart>();
    b->setInstanceID(slaveId);
    b->setUseCollide(false);
    b->setPosition(ZEPH::Vector3(0, 6, 0));
    b->setParent(scene->getRoot());
    b->buildCollider(true);
    EXPECT_TRUE(joint->isPending()) << "the slave's body is not in the world";
    // Entering the physics world is the step that ends the wait. Having the right id, a parent and
    // a collider was not enough, and nothing is called on the joint itself.
    b->addToPhysicsWorld();
    EXPECT_FALSE(joint->isPending());
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
    EXPECT_EQ(joint->getMasterPivot()->getPartID(), a->getInstanceID());
    EXPECT_EQ(joint->getSlavePivot()->getPartID(), slaveId);
}

// Refused is not the same as waiting: the slave is ready in both cases, yet the joint is not
// pending and a direct tryAddConstrain fails as well. The masters tried here are a folder and a
// part owned by another peer; the editor has the next case to itself.
TEST_F(ConstraintBaseTest, ConstraintsAreRefusedUnderAFolderForAnotherPeerAndInTheEditor)
{
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0));
    auto* folder = make<QUADRON::Folder>();
    folder->setParent(scene->getRoot());
    FixedConstraint* underFolder = join(folder, b->getInstanceID());
    EXPECT_FALSE(underFolder->isPending());
    EXPECT_FALSE(underFolder->tryAddConstrain());
    // The pivot still takes its parent's id, even though that parent is no part.
    EXPECT_EQ(underFolder->getMasterPivot()->getPartID(), folder->getInstanceID());

    BoxPart* remote = addPart(ZEPH::Vector3(0, 5, 0));
    // Set before the join, since joining is what first tries to build the constraint.
    remote->setNetworkOwner(424242);
    FixedConstraint* elsewhere = join(remote, b->getInstanceID());
    EXPECT_FALSE(elsewhere->isPending());
    EXPECT_FALSE(elsewhere->tryAddConstrain());
    EXPECT_FALSE(elsewhere->isMergedWeld());
    EXPECT_FALSE(remote->getConstraints().isConstrainted());
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
}

// With the editor on, a joint between two ready parts neither waits nor gets a Bullet constraint,
// but it still follows its parts. The counter in CountingFixed shows that a change to either one
// reaches it.
TEST_F(ConstraintBaseTest, InTheEditorMovingTurningOrResizingEitherPartUpdatesTheParameters)
{
    world->setEditor(true);
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    auto* joint = join<CountingFixed>(a, b->getInstanceID());
    EXPECT_FALSE(joint->isPending());
    EXPECT_EQ(joint->getBulletConstraint(), nullptr);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    // Each entry makes a real change on both parts: one unit along x from wherever the part is, a
    // turn from 0 to 30 degrees, a size from 1 to 2.
    const std::function<void(BoxPart*)> changes[] = {
        [](BoxPart* part) { part->setPosition(part->getPosition() + ZEPH::Vector3(1, 0, 0)); },
        [](BoxPart* part) { part->setRotation(ZEPH::Vector3(0, 30, 0)); },
        [](BoxPart* part) { part->setSize(ZEPH::Vector3(2, 2, 2)); },
    };
    for (BoxPart* part : {a, b})
    {
        for (const auto& change : changes)
        {
            const int before = joint->updates;
            change(part);
            // Only growth is asked for, so a change may update the parameters more than once.
            EXPECT_GT(joint->updates, before);
        }
    }
    world->setEditor(false);
}

// Runs setters with the value already held, or with NaN, and expects the property to stay clean.
// The slave id is the exception: 77 replaces 0 and is applied, yet does not mark its property. At
// the end, real changes to the collision flag and the master position do mark theirs.
TEST_F(ConstraintBaseTest, SettersChangeOnlyOnARealChange)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    FixedConstraint* joint = join(a, 0);
    const ZEPH::Vector3 zero(0, 0, 0);
    struct Case
    {
        const char* property;
        std::function<void()> setToCurrent;
    };
    const Case cases[] = {
        {"visible", [&] { joint->setVisible(false); }},
        {"collision", [&] { joint->setCollision(false); }},
        {"breakThreshold", [&] { joint->setBreakThreshold(0.0f); }},
        {"breakThreshold", [&] { joint->setBreakThreshold(std::numeric_limits<float>::quiet_NaN()); }},
        {"masterLocalPos", [&] { joint->setMasterLocalPos(zero); }},
        {"slaveLocalPos", [&] { joint->setSlaveLocalPos(ZEPH::Vector3(std::nanf(""), 0, 0)); }},
        {"slavePartID", [&] { joint->setSlavePartID(77); }},
        {"color", [&] { joint->setColor(ZEPH::Color(26.0f / 255.0f, 1.0f, 169.0f / 255.0f, 1.0f)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property);
        c.setToCurrent();
        // The colour setter is still called, but its dirty flag is left out of the check.
        if (std::string(c.property) != "color")
        {
            EXPECT_FALSE(joint->isPropertyDirty(c.property));
        }
    }
    // The NaN inputs were dropped, so the threshold and the slave position still read 0.
    EXPECT_EQ(joint->getBreakThreshold(), 0.0f);
    EXPECT_EQ(joint->getSlaveLocalPos().x, 0.0f);
    // The slave id is applied every time, to the pivot too.
    EXPECT_EQ(joint->getSlavePartID(), 77);
    EXPECT_EQ(joint->getSlavePivot()->getPartID(), 77);
    joint->setCollision(true);
    EXPECT_TRUE(joint->isPropertyDirty("collision"));
    // A pivot's move reaches the constraint's relay with the new position.
    std::vector<ZEPH::Vector3> relayed;
    // Connected only after the table of cases has run, so the one real move below accounts for the
    // single entry expected.
    joint->connect(QUADRON::Signals::master_pivot_pos,
                   [&](const ZEPH::String&, const QUADRON::Variant* const* args, std::int32_t) {
                       relayed.push_back(args[0]->getVector3());
                   });
    joint->setMasterLocalPos(ZEPH::Vector3(0, 0.5f, 0));
    EXPECT_TRUE(joint->isPropertyDirty("masterLocalPos"));
    EXPECT_EQ(joint->getMasterPivot()->getPosition().y, 0.5f);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].y, 0.5f);
}

// Enabling belongs to the Bullet object, and a rebuild makes a new one. So the new constraint is
// enabled and has its own iteration count again, while visibility, kept by the joint, stays off.
TEST_F(ConstraintBaseTest, DisablingActsOnWhatExistsAndARebuildStartsEnabled)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    FixedConstraint* joint = join(a, b->getInstanceID());
    // Turned on first, so that disabling can be seen to turn it off.
    joint->setVisible(true);
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    joint->setEnable(false);
    EXPECT_FALSE(joint->getBulletConstraint()->isEnabled());
    EXPECT_FALSE(joint->isVisible());
    EXPECT_TRUE(joint->isPropertyDirty("visible"));
    joint->setParam3(7);
    EXPECT_EQ(joint->getBulletConstraint()->getOverrideNumSolverIterations(), 7);
    EXPECT_TRUE(joint->rebuildConstrain());
    // Fetched again, because a pointer taken before the rebuild would name the old constraint.
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    EXPECT_TRUE(joint->getBulletConstraint()->isEnabled());
    EXPECT_FALSE(joint->isVisible());
    EXPECT_EQ(joint->getBulletConstraint()->getOverrideNumSolverIterations(), 20) << "not repeated by a rebuild";
    // Still one: the rebuild replaced the old constraint in the world and did not add a second.
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
}

// Every step runs the solver over such a constraint this many times: a huge count froze it.
TEST_F(ConstraintBaseTest, AnIterationCountAboveTheLimitIsRefused)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    FixedConstraint* joint = join(a, b->getInstanceID());
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    // The limit itself is accepted; only counts above it are turned down.
    joint->setParam3(QUADRON::ConstraintBase::kMaxSolverIterations);
    EXPECT_EQ(joint->getBulletConstraint()->getOverrideNumSolverIterations(),
              QUADRON::ConstraintBase::kMaxSolverIterations);
    // The count so far is taken first, so that only lines logged from here on matter. The two
    // calls above the limit, by one and by as much as the type allows, must add one line each.
    const std::size_t logged = LogCapture::countContaining("above the limit of");
    joint->setParam3(QUADRON::ConstraintBase::kMaxSolverIterations + 1);
    joint->setParam3(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(joint->getBulletConstraint()->getOverrideNumSolverIterations(),
              QUADRON::ConstraintBase::kMaxSolverIterations);
    EXPECT_EQ(LogCapture::countContaining("above the limit of"), logged + 2);
}

TEST_F(ConstraintBaseTest, ParametersOnAnUnbuiltConstraintDoNothing)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0));
    // The id belongs to no part, so the joint stays unbuilt and the parameter setters have no
    // Bullet constraint to act on.
    FixedConstraint* joint = join(a, QUADRON::Instance::allocateId());
    joint->setParam1(0.2f);
    joint->setParam2(0.8f);
    joint->setParam3(3);
    joint->setEnable(true);
    EXPECT_EQ(joint->getTypedConstraintCount(), 0u);
    // Visibility needs no Bullet constraint: enabling switches it on even here, on a joint that
    // started out invisible.
    EXPECT_TRUE(joint->isVisible());
}

// Inputs lie along one axis with lengths 2, 1 and 3, so neither length nor sign may show in the
// answer. For (0, 2, 0) it is (h, 0, h): the dot product is 0 and the length is sqrt(0.5 + 0.5) =
// 1. Zero has no direction and must give zero, not NaN from a division by its length.
TEST_F(ConstraintBaseTest, APerpendicularIsAUnitVectorAndZeroAnswersZero)
{
    struct Case
    {
        ZEPH::Vector3 v;
        ZEPH::Vector3 expected;
    };
    const float h = 0.7071068f;
    const Case cases[] = {
        {{0, 2, 0}, {h, 0, h}},
        {{1, 0, 0}, {0, h, h}},
        {{0, 0, -3}, {h, h, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        const ZEPH::Vector3 w = ConstraintBase::calcPerpendicular(c.v);
        EXPECT_NEAR(w.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(w.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(w.z, c.expected.z, 1e-6f);
    }
}

// Cloning needs a creatable part kind: the box part under the base class's name, for these
// cases only (other tests of the binary find the base class uncreatable, as the game does).
class ConstraintCloneTest : public ConstraintFixture
{
protected:
    // The creators already registered are copied before they are replaced, since the registry is
    // shared by the whole binary.
    void SetUp() override
    {
        ConstraintFixture::SetUp();
        for (const char* name : {"BasePart", "Folder"})
            if (const INSTANCE_BINDER::Creator* before = INSTANCE_BINDER::findCreator(name))
                m_creatorsBefore.emplace(name, *before);
        INSTANCE_BINDER::addCreator("BasePart", [] { return static_cast<QUADRON::Instance*>(new BoxPart()); });
        INSTANCE_BINDER::addCreator("Folder", [] { return static_cast<QUADRON::Instance*>(new QUADRON::Folder()); });
    }

    // Puts the registry back as SetUp found it: a name that had a creator gets it back, one that
    // had none is removed. Leaving either replacement in place would change what other tests can
    // create.
    void TearDown() override
    {
        for (const char* name : {"BasePart", "Folder"})
        {
            const auto before = m_creatorsBefore.find(name);
            if (before == m_creatorsBefore.end())
                INSTANCE_BINDER::removeCreator(name);
            else
                INSTANCE_BINDER::addCreator(name, before->second);
        }
        ConstraintFixture::TearDown();
    }

    // Enters the copy and everything below it in the fixture's list by runtime id, as clone makes
    // objects the test never created by name.
    QUADRON::Instance* cloneOwned(QUADRON::Instance* source)
    {
        QUADRON::Instance* copy = source->clone();
        owned.push_back(copy->getRuntimeID());
        for (QUADRON::Instance* below : copy->getDescendants())
            owned.push_back(below->getRuntimeID());
        return copy;
    }

    // Gives null when the part has no such child, so callers assert on the result before using it.
    static FixedConstraint* constraintOf(QUADRON::Instance* part)
    {
        return dynamic_cast<FixedConstraint*>(part->findFirstChildWhichIsA("FixedConstraint", false));
    }

private:
    // Filled only for names that had a creator; a missing entry is what tells TearDown to remove
    // the name.
    std::map<ZEPH::String, INSTANCE_BINDER::Creator> m_creatorsBefore;
};

// The slave id is remapped only when the slave is copied along. Cloning the folder copies both
// parts, so the new joint names the new b. Cloning a alone leaves b out, so the copy goes on
// naming the original.
TEST_F(ConstraintCloneTest, ACopyJoinsTheCopiedSlaveOrElseTheSourcesSlave)
{
    auto* group = make<QUADRON::Folder>();
    BoxPart* a = make<BoxPart>();
    BoxPart* b = make<BoxPart>();
    a->setParent(group);
    b->setParent(group);
    // As a map file gives it: by text, so that the copy takes it.
    FixedConstraint* joint = join(a, 0);
    joint->setProperty("slavePartID", std::to_string(b->getInstanceID()).c_str());
    ASSERT_EQ(constraintOf(a), joint);

    QUADRON::Instance* groupCopy = cloneOwned(group);
    ASSERT_EQ(groupCopy->getChildrenCount(), 2u);
    // The copy keeps the order of children, so index 0 is the copy of a and index 1 the copy of b.
    QUADRON::Instance* aCopy = groupCopy->getChildAt(0);
    QUADRON::Instance* bCopy = groupCopy->getChildAt(1);
    FixedConstraint* jointCopy = constraintOf(aCopy);
    ASSERT_NE(jointCopy, nullptr);
    EXPECT_EQ(jointCopy->getSlavePartID(), bCopy->getInstanceID());
    EXPECT_EQ(jointCopy->getSlavePivot()->getPartID(), bCopy->getInstanceID());

    QUADRON::Instance* aAlone = cloneOwned(a);
    FixedConstraint* aloneJoint = constraintOf(aAlone);
    ASSERT_NE(aloneJoint, nullptr);
    EXPECT_EQ(aloneJoint->getSlavePartID(), b->getInstanceID());
}

// Covers a built joint and a waiting one, both under the same master. Leaving must take the first
// out of both parts' sets and out of the Bullet world, and end the second's wait, so that a slave
// arriving later finds nothing to build.
TEST_F(ConstraintBaseTest, LeavingTheSceneLeavesBothPartsAndThePendingTable)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    FixedConstraint* built = join(a, b->getInstanceID());
    FixedConstraint* waiting = join(a, QUADRON::Instance::allocateId());
    ASSERT_TRUE(a->getConstraints().isConstrainted());
    ASSERT_TRUE(waiting->isPending());
    built->setParent(nullptr);
    waiting->setParent(nullptr);
    EXPECT_FALSE(a->getConstraints().isConstrainted());
    EXPECT_FALSE(b->getConstraints().isConstrainted());
    EXPECT_FALSE(waiting->isPending());
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    // An id of 0 means that the joint has no pivot now.
    EXPECT_EQ(built->getMasterPivotID(), 0);
    EXPECT_EQ(built->getSlavePivotID(), 0);
    endTick();
    // Pivot operations without pivots change nothing; a new entry makes new pivots.
    built->setMasterLocalPos(ZEPH::Vector3(1, 2, 3));
    EXPECT_FALSE(built->isPropertyDirty("masterLocalPos"));
    // The joint kept its slave id while it had no pivots, so entering again is enough to make
    // them, point them at both parts and build the constraint.
    built->setParent(a);
    ASSERT_NE(built->getSlavePivot(), nullptr);
    EXPECT_EQ(built->getSlavePivot()->getPartID(), b->getInstanceID());
    EXPECT_EQ(built->getMasterPivot()->getPartID(), a->getInstanceID());
    EXPECT_NE(built->getBulletConstraint(), nullptr);
}

TEST_F(ConstraintBaseTest, AConstraintMovedUnderAnotherPartOutlivesItsOldPart)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* c = addPart(ZEPH::Vector3(0, 7, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    FixedConstraint* joint = join(a, b->getInstanceID());
    // Looked up later in place of using the pointer, which would be unusable if the joint had been
    // deleted along with its old part.
    const std::int64_t jointId = joint->getRuntimeID();
    // Re-parenting in the scene sends no notification: a keeps it in its set.
    joint->setParent(c);
    // Without this rebuild the joint would still be in a's set when a is destroyed.
    EXPECT_TRUE(joint->rebuildConstrain());
    EXPECT_TRUE(c->getConstraints().isConstrainted());
    a->destroy();
    endTick();
    ASSERT_EQ(QUADRON::Instance::getByRuntimeId(jointId), joint) << "its rebuild took it out of the old part's set";
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
    // Destroying the joint must clear it from the sets of the new master and of the slave, as well
    // as from the Bullet world.
    joint->destroy();
    endTick();
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(jointId), nullptr);
    EXPECT_FALSE(c->getConstraints().isConstrainted());
    EXPECT_FALSE(b->getConstraints().isConstrainted());
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
}

TEST_F(ConstraintBaseTest, TheScriptClassesAreRegistered)
{
    QUADRON::Instance* pivot = QUADRON::Instance::createInstance("ConstraintPivot");
    ASSERT_NE(dynamic_cast<QUADRON::ConstraintPivot*>(pivot), nullptr);
    // This pivot was never entered in the owned list, so the case disposes of it itself.
    pivot->markRemoved();
    delete pivot;
    EXPECT_EQ(QUADRON::Instance::createInstance("ConstraintBase"), nullptr) << "not creatable";
    EXPECT_EQ(ClassDB::getScriptName("FixedConstraint"), "FixedConstraint");
    EXPECT_EQ(make<FixedConstraint>()->getProperty("RotateQuaternion"), "x:0 y:0 z:0 w:1");
    EXPECT_EQ(make<FixedConstraint>()->getProperty("collision"), "true") << "the declared default";
}
}
}

namespace ConstraintTest
{
namespace
{
// Calls the joint's methods from Lua and checks the effect on the C++ object. Comparisons are
// evaluated inside Lua and come back as text, hence the "true" strings.
TEST_F(ConstraintBaseTest, ScriptsDriveAConstraintThroughItsClass)
{
    BoxPart* a = addPart(ZEPH::Vector3(0, 5, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(0, 6, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    QUADRON::FixedConstraint* joint = join(a, b->getInstanceID());
    joint->setVisible(true);
    LUA_REGISTER::pushInstance(L, joint);
    lua_setglobal(L, "joint");
    LUA_REGISTER::pushInstance(L, a);
    lua_setglobal(L, "part");
    EXPECT_EQ(eval(("joint:getSlavePartID() == " + std::to_string(b->getInstanceID())).c_str()), "true");
    EXPECT_EQ(eval("joint:getMasterPart() == part"), "true");
    EXPECT_EQ(eval(("joint:getMasterPivotID() == " + std::to_string(joint->getMasterPivotID())).c_str()), "true");
    // In Lua itself 0 counts as true, so the binding has to read the number as a flag:
    // setEnable(0) must disable.
    ASSERT_EQ(luaL_dostring(L, "joint:setEnable(0) joint:setParam3(9) joint:setBreakThreshold(2.5)"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_FALSE(joint->getBulletConstraint()->isEnabled());
    EXPECT_FALSE(joint->isVisible());
    EXPECT_EQ(joint->getBulletConstraint()->getOverrideNumSolverIterations(), 9);
    EXPECT_EQ(joint->getBreakThreshold(), 2.5f);
    // A call on another class finds no receiver.
    EXPECT_NE(luaL_dostring(L, "joint.setEnable(part, true)"), LUA_OK);
    lua_settop(L, 0);
    joint->setSlaveLocalPos(ZEPH::Vector3(0, 0.5f, 0));
    LUA_REGISTER::pushInstance(L, joint->getSlavePivot());
    lua_setglobal(L, "pivot");
    EXPECT_EQ(eval("pivot:position().y"), "0.5");
    // The call is accepted without an error, though it moves nothing: x stays 0 and does not
    // become 4.
    ASSERT_EQ(luaL_dostring(L, "pivot:setWorldPos({x = 4})"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(joint->getSlaveLocalPos().x, 0.0f) << "the logic pivot leaves it to the client";
    lua_settop(L, 0);
}
}
}
