/*
 * Registers the rope's script class and turns its settings into one Bullet constraint.
 * addConstrain checks for a scene and calls buildRope, which fetches both bodies with their
 * pivots, keeps the bodies awake and hands a distance row to the base. The row takes m_length as
 * it stands at the build.
 */
#include "logic/constraint/RopeConstraint.h"

#include "logic/classdb/InstanceBinder.h"
#include "logic/constraint/DistanceConstraint.h"
#include "logic/constraint/bindings/RopeConstraintScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
namespace
{
// Never asleep, with the thresholds a rope's bodies rest below.
void keepAwake(btRigidBody& body)
{
    // Once a body is in this state, Bullet's setActivationState cannot take it out again; only
    // forceActivationState does.
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setSleepingThresholds(0.15f, 0.15f);
}
}

void RopeConstraint::registerLuaClass()
{
    // False means the class is registered already, so the properties below are bound a single
    // time.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<RopeConstraint, ConstraintBase,
                                                    &ConstraintBase::registerLuaClass>(
            "RopeConstraint", true, &openRopeConstraintScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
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
    // buildRope may still leave without a row when bodies or pivots are not to be had; true says
    // only that there was a scene.
    buildRope();
    return true;
}

void RopeConstraint::buildRope()
{
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    btVector3 pivotA;
    btVector3 pivotB;
    if (!getBodyPivots(a, b, pivotA, pivotB))
        return;
    keepAwake(*a);
    keepAwake(*b);
    addTypedConstraint(DistanceConstraint::createStiff(*a, *b, pivotA, pivotB, m_length, false, 0.5f), !getCollision());
}

void RopeConstraint::setLength(float length) { storeNumber(m_length, length, "length", true); }

void RopeConstraint::setRadius(float radius) { storeNumber(m_radius, radius, "radius", true); }
}
