#pragma once

#include "engine/math/Vector3.h"
#include "logic/physics/BulletMath.h"

#include <LinearMath/btVector3.h>

class btRigidBody;

namespace QUADRON
{
class ConstraintHost;
class MovableNode;

// The movable node of a constraint's part, or null.
MovableNode* constraintNodeOf(ConstraintHost* part);
// A pivot's position in its part's frame taken into world space, the part's scale left out.
ZEPH::Vector3 constraintWorldEnd(ConstraintHost& part, const ZEPH::Vector3& localPos);
// A world point in the frame of a body's centre of mass.
btVector3 pivotInBody(const btRigidBody& body, const ZEPH::Vector3& worldPoint);
}
