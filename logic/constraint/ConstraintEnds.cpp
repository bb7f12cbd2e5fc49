/*
 * Turns a constraint's two anchors into world positions and tells whether the line between them
 * can serve as an axis. Each part is reached through its movable node, which does the conversion
 * from the part's frame.
 */
#include "logic/constraint/ConstraintBase.h"

#include "engine/log/Log.h"
#include "logic/constraint/ConstraintHost.h"
#include "logic/movable/MovableNode.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// Shorter than this, the line between two ends has no direction Bullet could use.
constexpr float MinimumEndDistance = 1e-8f;
}

// A cast through Instance is needed because ConstraintHost is not derived from it.
MovableNode* ConstraintBase::partNode(ConstraintHost* part)
{
    return MovableNode::fromInstance(dynamic_cast<Instance*>(part));
}

bool ConstraintBase::getWorldEnds(ZEPH::Vector3& masterEnd, ZEPH::Vector3& slaveEnd) const
{
    MovableNode* master = partNode(getMasterPart());
    MovableNode* slave = partNode(getSlavePart());
    if (master == nullptr || slave == nullptr)
        return false;
    // Neither output is written until both nodes are known.
    masterEnd = master->toWorldPosition(getMasterLocalPos(), false);
    slaveEnd = slave->toWorldPosition(getSlaveLocalPos(), false);
    return true;
}

bool ConstraintBase::endsApart(const ZEPH::Vector3& masterEnd, const ZEPH::Vector3& slaveEnd) const
{
    // Infinity passes the length comparison, hence the separate finite test; NaN fails both.
    const float length = (slaveEnd - masterEnd).length();
    if (length > MinimumEndDistance && std::isfinite(length))
        return true;
    ZEPH_LOG_WARNING("%s '%s' (id %lld): its two ends are at one point or not finite, so no axis runs between "
                     "them; nothing is built",
                     getTypeName().c_str(), getName().c_str(), static_cast<long long>(getInstanceID()));
    return false;
}
}
