#include "logic/constraint/RopeConstraint.h"

#include "logic/classdb/InstanceBinder.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintWorldEnds.h"
#include "logic/constraint/DistanceConstraint.h"
#include "logic/constraint/bindings/RopeConstraintScriptClass.h"
#include "logic/instance/InstanceRegistrar.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
namespace
{
// Never asleep, with the thresholds a rope's bodies rest below.
void keepAwake(btRigidBody& body)
{
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setSleepingThresholds(0.15f, 0.15f);
}
}

void RopeConstraint::registerLuaClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ConstraintBase::registerLuaClass();
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<RopeConstraint>(className, ConstraintBase::staticTypeName().str(),
                                                             "RopeConstraint", true, &openRopeConstraintScriptClass);
    using INSTANCE_BINDER::bindProperty;
    bindProperty<RopeConstraint>(className, "length", &RopeConstraint::setLength, &RopeConstraint::getLength,
                                 std::any(0.0f));
    bindProperty<RopeConstraint>(className, "radius", &RopeConstraint::setRadius, &RopeConstraint::getRadius,
                                 std::any(0.02f));
    bindProperty<RopeConstraint>(className, "color", &RopeConstraint::setColor, &RopeConstraint::getColor,
                                 std::any(ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)));
}

QUADRON_DEFINE_INSTANCE_TYPE(RopeConstraint, ConstraintBase, "RopeConstraint")

float RopeConstraint::getSuitableLength() const { return measureEndDistance(); }

bool RopeConstraint::addConstrain()
{
    if (getScene() == nullptr)
        return false;
    buildRope();
    return true;
}

void RopeConstraint::buildRope()
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    btRigidBody* a = master != nullptr ? master->getConstraintBody() : nullptr;
    btRigidBody* b = slave != nullptr ? slave->getConstraintBody() : nullptr;
    if (a == nullptr || b == nullptr)
        return;
    // Through Bullet's aligned allocator.
    std::shared_ptr<DistanceConstraint> rope(
        new DistanceConstraint(*a, *b, pivotInBody(*a, constraintWorldEnd(*master, getMasterLocalPos())),
                               pivotInBody(*b, constraintWorldEnd(*slave, getSlaveLocalPos())), m_length, false));
    rope->m_rowCfm = 0.0f;
    rope->m_rowDamping = 0.5f;
    rope->setOverrideNumSolverIterations(50);
    rope->m_rowErp = 0.2f;
    keepAwake(*a);
    keepAwake(*b);
    addTypedConstraint(std::move(rope), !getCollision());
}

void RopeConstraint::setLength(float length) { storeNumber(m_length, length, "length", true); }

void RopeConstraint::setRadius(float radius) { storeNumber(m_radius, radius, "radius", true); }
}
