/*
 * Checks constraint pivots, first on their own and then as parts of a constraint. A pivot's
 * position is in the axes of the part named by its id, so a world move has to be converted through
 * that part and does nothing without one. The last case lets a script reach a constraint's pivots
 * by id and try to destroy or re-parent them.
 */
#include "tests/logic/constraint/ConstraintTestSupport.h"

#include "logic/nodes/Folder.h"

namespace ConstraintTest
{
namespace
{
using QUADRON::ConstraintPivot;

class ConstraintPivotTest : public ConstraintFixture
{
protected:
    // Made through the class registry, as no constraint owns it, and listed for the fixture by
    // runtime id. The result is null if the class can't be created.
    ConstraintPivot* pivot()
    {
        auto* made = dynamic_cast<ConstraintPivot*>(QUADRON::Instance::createInstance("ConstraintPivot"));
        if (made != nullptr)
            owned.push_back(made->getRuntimeID());
        return made;
    }
};

TEST_F(ConstraintPivotTest, MovingThroughATurnedPartMovesTheAnchorInWorldAxes)
{
    BoxPart* part = addPart(ZEPH::Vector3(10, 5, 0));
    part->setRotation(ZEPH::Vector3(0, 90, 0));
    ConstraintPivot* anchor = pivot();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->getPartID(), 0);
    anchor->setPosition(ZEPH::Vector3(0, 0, 1));
    anchor->setPartID(part->getInstanceID());
    const ZEPH::Vector3 before = part->toWorldPosition(anchor->getPosition(), false);
    // The part is turned 90 degrees about y, so one unit along world x becomes one unit along its
    // own z. The anchor's z goes from 1 to 2 or to 0, and the sum below accepts either direction.
    anchor->moveBy(ZEPH::Vector3(1, 0, 0));
    const ZEPH::Vector3 after = part->toWorldPosition(anchor->getPosition(), false);
    EXPECT_NEAR(after.x - before.x, 1.0f, 1e-4f);
    EXPECT_NEAR(after.y - before.y, 0.0f, 1e-4f);
    EXPECT_NEAR(after.z - before.z, 0.0f, 1e-4f);
    // In the part's axes the move is along z.
    EXPECT_NEAR(std::abs(anchor->getPosition().z - 1.0f) + std::abs(anchor->getPosition().x), 1.0f, 1e-4f);
    EXPECT_FALSE(anchor->sweep(ZEPH::Vector3(5, 0, 0), ZEPH::Vector3(0, 0, 0)).collided);
}

TEST_F(ConstraintPivotTest, WithoutAPartMovingChangesNothing)
{
    auto* folder = make<QUADRON::Folder>();
    BoxPart* gone = addPart(ZEPH::Vector3(0, 0, 0));
    const std::int64_t goneId = gone->getInstanceID();
    gone->destroy();
    // Lets the destroy take effect, so that goneId names nothing when it is used.
    endTick();
    // No id, an instance that is no part, a destroyed part, and a negative id.
    for (std::int64_t id : {std::int64_t(0), folder->getInstanceID(), goneId, std::int64_t(-5)})
    {
        SCOPED_TRACE(id);
        ConstraintPivot* anchor = pivot();
        anchor->setPartID(id);
        anchor->setPosition(ZEPH::Vector3(1, 2, 3));
        anchor->moveBy(ZEPH::Vector3(4, 0, 0));
        anchor->setWorldPos(ZEPH::Vector3(9, 9, 9));
        anchor->setVisible(true);
        // Neither the move, which would give 5, nor the world position of 9 may get through.
        EXPECT_EQ(anchor->getPosition().x, 1.0f);
        EXPECT_EQ(anchor->getPartID(), id);
    }
}

// A constraint's pivots are its own, deleted with it: a script that found one by its id and
// destroyed it or hung it in the scene left the constraint, or the scene, naming freed memory.
TEST_F(ConstraintPivotTest, AConstraintsPivotTakesNoDestroyNorParentFromAScript)
{
    BoxPart* master = addPart(ZEPH::Vector3(0, 5, 0));
    BoxPart* slave = addPart(ZEPH::Vector3(2, 5, 0));
    QUADRON::FixedConstraint* constraint = join(master, slave->getInstanceID());
    LUA_REGISTER::pushInstance(L, constraint);
    lua_setglobal(L, "c");
    LUA_REGISTER::pushInstance(L, scene->getRoot());
    lua_setglobal(L, "workspace");
    ASSERT_EQ(luaL_dostring(L, "local m = Instance.getByInstanceId(c:getMasterPivotID()) "
                               "local s = Instance.getByInstanceId(c:getSlavePivotID()) "
                               "m:destroy() s:setParent(workspace)"),
              LUA_OK)
        << lua_tostring(L, -1);
    // A destroy the script got through would take effect here, before the checks.
    endTick();
    EXPECT_EQ(scene->getRoot()->getChildrenCount(), 2u) << "the two parts alone";
    // Both setters write through the pivots, so these must still exist after the script's
    // attempts.
    constraint->setMasterLocalPos(ZEPH::Vector3(0, 1, 0));
    constraint->setSlaveLocalPos(ZEPH::Vector3(0, -1, 0));
    EXPECT_EQ(eval("Instance.getByInstanceId(c:getMasterPivotID()):getPosition().y"), "1.0");
    constraint->destroy();
    endTick();
    EXPECT_EQ(scene->getRoot()->getChildrenCount(), 2u);
    // The Lua state is not closed here, so the global must stop naming the destroyed constraint.
    lua_pushnil(L);
    lua_setglobal(L, "c");
}
}
}
