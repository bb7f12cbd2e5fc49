/*
 * Converts constraint points between part, world and body frames, falling back to the local
 * position when the part has no movable node.
 */
#include "logic/constraint/ConstraintWorldEnds.h"

#include "logic/constraint/ConstraintHost.h"
#include "logic/movable/MovableNode.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace QUADRON
{
MovableNode* constraintNodeOf(ConstraintHost* part)
{
    return MovableNode::fromInstance(dynamic_cast<Instance*>(part));
}

ZEPH::Vector3 constraintWorldEnd(ConstraintHost& part, const ZEPH::Vector3& localPos)
{
    MovableNode* node = constraintNodeOf(&part);
    return node != nullptr ? node->toWorldPosition(localPos, false) : localPos;
}

btVector3 pivotInBody(const btRigidBody& body, const ZEPH::Vector3& worldPoint)
{
    // For an unrotated body centred at x = 5, a world x of 7 gives 2.
    return body.getCenterOfMassTransform().inverse() * toBullet(worldPoint);
}
}
