/*
 * Marks the compound shapes of joined parts with a user index and recognises them later by that
 * mark, which lets a plain Bullet shape pointer be cast back to its type.
 */
#include "logic/physics/JointCompoundShape.h"

#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/CollisionKinds.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace QUADRON
{
JointCompoundShape::JointCompoundShape()
    : ShapeManagingCompoundShape(true, 0)
{
    setUserIndex(JoinedPartsShape);
}

std::shared_ptr<JointCompoundShape> JointCompoundShape::create() { return makeAlignedShared<JointCompoundShape>(); }

bool JointCompoundShape::isJointCompound(const btCollisionShape* shape)
{
    // The null test must come first, and ofObject relies on this check for its static_cast.
    return shape != nullptr && shape->getUserIndex() == JoinedPartsShape && shape->isCompound();
}

JointCompoundShape* JointCompoundShape::ofObject(const btCollisionObject* object)
{
    btCollisionShape* shape = object != nullptr ? const_cast<btCollisionShape*>(object->getCollisionShape()) : nullptr;
    return isJointCompound(shape) ? static_cast<JointCompoundShape*>(shape) : nullptr;
}
}
