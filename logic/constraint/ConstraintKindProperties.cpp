/*
 * Helpers shared by the constraint kinds: storing a flag property, and gathering the ends, bodies
 * and pivots a build needs. The larger gatherers are chains of the smaller ones and stop at the
 * first that fails, so a kind can give up on a single false. Parts are looked up anew on each
 * call.
 */
#include "logic/constraint/ConstraintBase.h"

#include "engine/log/Log.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/ConstraintWorldEnds.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

namespace QUADRON
{
// Unlike storeValue, this never calls onDisplayChanged.
void ConstraintBase::storeFlag(bool& field, bool value, const char* property)
{
    if (value == field)
        return;
    field = value;
    markPropertyChanged(property);
    notifyPropertyChanged(property, "");
}

// 0 is also the true distance of two ends that coincide, so it does not by itself show that a part
// is missing.
float ConstraintBase::measureEndDistance() const
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    if (master == nullptr || slave == nullptr)
        return 0.0f;
    return constraintWorldEnd(*master, getMasterLocalPos()).distance(constraintWorldEnd(*slave, getSlaveLocalPos()));
}

bool ConstraintBase::getWorldEnds(ZEPH::Vector3& masterEnd, ZEPH::Vector3& slaveEnd) const
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    if (master == nullptr || slave == nullptr)
        return false;
    masterEnd = constraintWorldEnd(*master, getMasterLocalPos());
    slaveEnd = constraintWorldEnd(*slave, getSlaveLocalPos());
    return true;
}

bool ConstraintBase::endsApart(const ZEPH::Vector3& masterEnd, const ZEPH::Vector3& slaveEnd) const
{
    // Shorter than this, the line between two ends has no direction Bullet could use.
    constexpr float shortest = 1e-8f;
    // Ends at (0, 0, 0) and (0, 0, 2) give length 2 and pass; two equal ends give 0 and are
    // logged.
    const float length = (slaveEnd - masterEnd).length();
    if (length > shortest && std::isfinite(length))
        return true;
    ZEPH_LOG_WARNING("%s '%s' (id %lld): its two ends are at one point or not finite, so no axis runs between "
                     "them; nothing is built",
                     getTypeName().c_str(), getName().c_str(), static_cast<long long>(getInstanceID()));
    return false;
}

bool ConstraintBase::getPartBodies(btRigidBody*& masterBody, btRigidBody*& slaveBody) const
{
    ConstraintHost* master = getMasterPart();
    ConstraintHost* slave = getSlavePart();
    // Gathered in locals first, so a missing slave body does not leave the caller with only the
    // master's.
    btRigidBody* a = master != nullptr ? master->getConstraintBody() : nullptr;
    btRigidBody* b = slave != nullptr ? slave->getConstraintBody() : nullptr;
    if (a == nullptr || b == nullptr)
        return false;
    masterBody = a;
    slaveBody = b;
    return true;
}

bool ConstraintBase::getAxisEnds(ZEPH::Vector3& masterEnd, ZEPH::Vector3& slaveEnd, btRigidBody*& masterBody,
                                 btRigidBody*& slaveBody) const
{
    // The order matters: endsApart reads the ends just written, and the bodies are fetched last.
    // On false the ends may already have been filled in.
    return getWorldEnds(masterEnd, slaveEnd) && endsApart(masterEnd, slaveEnd) && getPartBodies(masterBody, slaveBody);
}

bool ConstraintBase::getBodyPivots(btRigidBody*& masterBody, btRigidBody*& slaveBody, btVector3& pivotInMaster,
                                   btVector3& pivotInSlave) const
{
    ZEPH::Vector3 masterEnd;
    ZEPH::Vector3 slaveEnd;
    if (!getPartBodies(masterBody, slaveBody) || !getWorldEnds(masterEnd, slaveEnd))
        return false;
    // The anchor cannot be used directly: it is in the part's frame, while a merged weld may have
    // put the part into a body shared with others. Going through the world position covers both
    // cases.
    pivotInMaster = pivotInBody(*masterBody, masterEnd);
    pivotInSlave = pivotInBody(*slaveBody, slaveEnd);
    return true;
}

void ConstraintBase::warnEndsTogether(const char* purpose) const
{
    ZEPH_LOG_WARNING("%s %s: both ends at one point, no direction to %s; nothing built", getTypeName().c_str(),
                     getName().c_str(), purpose);
}
}
