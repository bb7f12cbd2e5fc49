#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace QUADRON
{
class Object;

// The group and mask of an object's own contact or sweep queries: the broadphase entry's under
// the new filtering; otherwise group 1 and all bits, with the entry's mask as the group (or as
// the mask, for sweeps) once the object has a group or mask of its own. Either callback may be
// null.
void filterLikeTheCollider(const Object& object, btCollisionWorld::ContactResultCallback* contact,
                           btCollisionWorld::ConvexResultCallback* sweep);
}
