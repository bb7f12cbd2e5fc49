/*
 * Joins two parts by a rod of a set length, in one of two forms chosen by m_fixedJustify. The
 * fixed form locks the slave's rotation and its end's offset from the master's end with a
 * six-degree Bullet constraint; the other holds only the distance and lets both bodies turn about
 * their ends. addConstrain first measures the present pose through calcAndUpdateParams, whose
 * m_suitableLength and m_offset the fixed form then reads.
 */
#include "logic/constraint/RodConstraint.h"

#include "logic/classdb/InstanceBinder.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintWorldEnds.h"
#include "logic/constraint/DistanceConstraint.h"
#include "logic/constraint/bindings/RodConstraintScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/movable/MovableNode.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
void RodConstraint::registerLuaClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<RodConstraint, ConstraintBase,
                                                    &ConstraintBase::registerLuaClass>(
            "RodConstraint", true, &openRodConstraintScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    bindProperty<RodConstraint>(className, "length", &RodConstraint::setLength, &RodConstraint::getLength,
                                std::any(0.0f));
    bindProperty<RodConstraint>(className, "fixedJustify", &RodConstraint::setFixedJustify,
                                &RodConstraint::isFixedJustify, std::any(true));
    bindProperty<RodConstraint>(className, "radius", &RodConstraint::setRadius, &RodConstraint::getRadius,
                                std::any(0.1f));
    bindProperty<RodConstraint>(className, "color", &RodConstraint::setColor, &RodConstraint::getColor,
                                std::any(ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)));
}

QUADRON_DEFINE_INSTANCE_TYPE(RodConstraint, ConstraintBase, "RodConstraint")

void RodConstraint::calcAndUpdateParams()
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    MovableNode* masterNode = constraintNodeOf(master);
    MovableNode* slaveNode = constraintNodeOf(slave);
    if (masterNode == nullptr || slaveNode == nullptr)
        return;
    const ZEPH::Quaternion qM = masterNode->getWorldQuaternion();
    const ZEPH::Quaternion qS = slaveNode->getWorldQuaternion();
    m_relativeRotation = qS.inverse() * qM;
    const ZEPH::Vector3 d =
        constraintWorldEnd(*slave, getSlaveLocalPos()) - constraintWorldEnd(*master, getMasterLocalPos());
    // The present gap serves to find the direction, while m_length sets the size: with ends 4
    // apart along x, a length of 3 and an unrotated slave, m_offset becomes (3, 0, 0).
    m_suitableLength = d.length();
    // Ends at one point have no direction: no offset.
    m_offset = m_suitableLength > 0.0f ? qS.inverse().rotate(d / m_suitableLength * m_length)
                                       : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

bool RodConstraint::addConstrain()
{
    if (getScene() == nullptr)
        return false;
    // Has to come before buildFixedRod, which would otherwise use the offset and gap of an earlier
    // pose.
    calcAndUpdateParams();
    if (m_fixedJustify)
        buildFixedRod();
    else
        buildDistanceRod();
    return true;
}

void RodConstraint::buildFixedRod()
{
    MovableNode* slaveNode = constraintNodeOf(getSlavePart());
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    btVector3 pivotA;
    btVector3 pivotB;
    if (!getBodyPivots(a, b, pivotA, pivotB) || slaveNode == nullptr)
        return;
    // A rod with a length needs a direction to hold, and ends at one point give none. A length of
    // zero passes, since its offset is zero whatever the direction.
    if (m_suitableLength <= 0.0f && m_length != 0.0f)
    {
        warnEndsTogether("hold");
        return;
    }
    // Bullet holds frame B's origin at the limit in frame A's axes, and frame B's axes on frame
    // A's: both are taken from the bodies' poses now, so the rod keeps the pose it is built in.
    const btMatrix3x3& basisA = a->getCenterOfMassTransform().getBasis();
    const btMatrix3x3& basisB = b->getCenterOfMassTransform().getBasis();
    // m_offset is in the slave's axes, so it is turned into world axes and then into A's; the
    // transpose of a rotation is its inverse. With A turned 90 degrees about z, a world offset of
    // (3, 0, 0) becomes (0, -3, 0).
    const btVector3 offsetInA =
        basisA.transpose() * toBullet(slaveNode->getWorldQuaternion().rotate(m_offset));
    const btTransform frameInA(btMatrix3x3::getIdentity(), pivotA);
    // A's axes written in B's frame: the two frames are parallel at this moment, so the zero
    // angular limits below hold the present relative rotation instead of turning the bodies to
    // match.
    const btTransform frameInB(basisB.transpose() * basisA, pivotB);
    // Through Bullet's aligned allocator.
    std::shared_ptr<btGeneric6DofConstraint> rod(new btGeneric6DofConstraint(*a, *b, frameInA, frameInB, true));
    rod->setAngularLowerLimit(btVector3(0, 0, 0));
    rod->setAngularUpperLimit(btVector3(0, 0, 0));
    // Equal limits leave no play on each axis. The last constructor argument makes Bullet measure
    // them in frame A, which is why the offset was taken into A's axes. If the gap differs from
    // the length, the solver pulls the ends to the length.
    rod->setLinearLowerLimit(offsetInA);
    rod->setLinearUpperLimit(offsetInA);
    addTypedConstraint(std::move(rod), !getCollision());
}

void RodConstraint::buildDistanceRod()
{
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    btVector3 pivotA;
    btVector3 pivotB;
    // No check for ends at one point is needed here: DistanceConstraint adds no row while they
    // coincide. Otherwise its error is the gap minus the length, so ends 4 apart on a rod of 3
    // start with an error of 1 and are drawn together, and ends too close are pushed apart.
    if (!getBodyPivots(a, b, pivotA, pivotB))
        return;
    // Stiff as the rope's row, fully damped: a softer row (a mixing of 0.5, a correction of
    // 0.02) let a swinging rod stretch 4 % under its own pull.
    addTypedConstraint(DistanceConstraint::createStiff(*a, *b, pivotA, pivotB, m_length, true, 1.0f), !getCollision());
}

void RodConstraint::setLength(float length) { storeNumber(m_length, length, "length", true); }

void RodConstraint::setFixedJustify(bool fixedJustify) { storeFlag(m_fixedJustify, fixedJustify, "fixedJustify"); }

void RodConstraint::setRadius(float radius) { storeNumber(m_radius, radius, "radius", true); }
}
