/*
 * Welds two parts either by merging them into one body or by a Bullet fixed constraint between
 * their bodies, depending on whether both parts weld by merging. addConstrain clears the removed
 * flag and builds; delConstrain undoes the build, and m_joinedByMerge carries the choice from one
 * to the other so that only a merge is split. The two pose properties are computed and stored
 * apart from this path.
 */
#include "logic/constraint/FixedConstraint.h"

#include "engine/log/Log.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintInterface.h"
#include "logic/constraint/ConstraintWorldEnds.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/movable/MovableNode.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
void FixedConstraint::registerLuaClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<FixedConstraint, ConstraintBase,
                                                    &ConstraintBase::registerLuaClass>(
            "FixedConstraint", true, [](lua_State* L) {
                LUA_REGISTER::setLuaClassName(typeid(FixedConstraint), "FixedConstraint");
                LUA_REGISTER::class_def<FixedConstraint>("FixedConstraint", L).parent<ConstraintBase>("ConstraintBase");
            }))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    bindProperty<FixedConstraint>(className, "offsetPos", &FixedConstraint::setOffsetPos, &FixedConstraint::getOffsetPos,
                                  std::any(ZEPH::Vector3(0.0f, 0.0f, 0.0f)));
    bindProperty<FixedConstraint>(className, "RotateQuaternion", &FixedConstraint::setRotateQuaternion,
                                  &FixedConstraint::getRotateQuaternion, std::any(ZEPH::Quaternion(1.0f, 0.0f, 0.0f, 0.0f)));
}

QUADRON_DEFINE_INSTANCE_TYPE(FixedConstraint, ConstraintBase, "FixedConstraint")

btFixedConstraint* FixedConstraint::getBulletConstraint() const
{
    // The unchecked cast relies on this class handing over btFixedConstraint objects only.
    return getTypedConstraintCount() != 0 ? static_cast<btFixedConstraint*>(getTypedConstraint(0)) : nullptr;
}

bool FixedConstraint::addConstrain()
{
    if (getScene() == nullptr)
        return false;
    // Cleared before the build, so the next delConstrain does its work even if the build finds
    // nothing to join. The true returned below only means that there was a scene.
    m_isRemoved = false;
    addConstrainVersion1();
    return true;
}

void FixedConstraint::addConstrainVersion1()
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    if (slave == nullptr)
    {
        ZEPH_LOG_ERROR("addConstrainVersion1 !slave");
        return;
    }
    // A part welded to itself holds nothing.
    if (master == nullptr || master == slave)
        return;
    // One part that does not weld by merging is enough to send the pair to the Bullet constraint.
    // This branch enters the weld in both parts' sets itself, as it never reaches
    // addTypedConstraint.
    if (master->weldsByMerging() && slave->weldsByMerging())
    {
        m_joinedByMerge = true;
        slave->mergeWeld(*master);
        master->getConstraintSet().addConstraint(this);
        slave->getConstraintSet().addConstraint(this);
        return;
    }
    m_joinedByMerge = false;
    btRigidBody* a = master->getConstraintBody();
    btRigidBody* b = slave->getConstraintBody();
    if (a == nullptr || b == nullptr)
        return;
    // The master body's pose in the slave body's frame: the pose of the moment holds.
    const btTransform frameInB = b->getWorldTransform().inverse() * a->getWorldTransform();
    // A's frame is the identity, so both frames coincide now and the solver starts without an
    // error: with A at x = 3 and B at x = 1, both unrotated, frameInB sits at x = 2.
    std::shared_ptr<btTypedConstraint> constraint(
        new btFixedConstraint(*a, *b, btTransform::getIdentity(), frameInB));
    // Tuned before it is handed over: one that is not kept (both ends on one body, a body out
    // of the world) is freed there.
    constraint->setOverrideNumSolverIterations(20);
    // The hinge and the rod pass !getCollision() here; the weld passes true whatever its collision
    // property says.
    addTypedConstraint(std::move(constraint), true);
}

void FixedConstraint::delConstrain()
{
    ConstraintBase::delConstrain();
    // A second removal without a build in between stops here, after the base's removal has run
    // again.
    if (m_isRemoved)
    {
        ZEPH_LOG_INFO("isRemoved error! delConstrain");
        return;
    }
    // Flagged first: the split rebuilds the welds around these parts.
    m_isRemoved = true;
    // Kept in a local, because isMergedWeld has to answer false while the split rebuilds the
    // welds.
    const bool merged = m_joinedByMerge;
    m_joinedByMerge = false;
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    // Only a join this weld made is undone: another weld may hold the same parts.
    if (merged && master != nullptr && slave != nullptr)
    {
        master->splitWeld(*slave);
        // Each keeps a body that slept while they were one: it must move on its own now.
        for (ConstraintHost* part : {master, slave})
        {
            if (btRigidBody* body = part->getConstraintBody())
                body->activate(true);
        }
    }
}

void FixedConstraint::calcAndUpdateParams()
{
    MovableNode* master = constraintNodeOf(getMasterPart());
    MovableNode* slave = constraintNodeOf(getSlavePart());
    if (master == nullptr || slave == nullptr)
        return;
    const ZEPH::Quaternion qM = master->getWorldQuaternion();
    const ZEPH::Quaternion qS = slave->getWorldQuaternion();
    m_rotateQuaternion = qS.inverse() * qM;
    const ZEPH::Vector3 v = qM.inverse().rotate(master->getPosition() - slave->getPosition());
    // The master's rotation cancels out, leaving the position difference in the slave's axes: a
    // master 2 along x from a slave turned 90 degrees about z gives (0, -2, 0).
    m_offsetPos = m_rotateQuaternion.rotate(v);
}

void FixedConstraint::setOffsetPos(const ZEPH::Vector3& offset) { storeValue(m_offsetPos, offset, "offsetPos", false); }

void FixedConstraint::setRotateQuaternion(const ZEPH::Quaternion& rotation)
{
    storeValue(m_rotateQuaternion, rotation, "RotateQuaternion", false);
}
}
