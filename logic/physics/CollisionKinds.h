#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace QUADRON
{
// The marks that this program puts into Bullet's internal type of a collision object.
enum CollisionObjectKind : int
{
    BlockColliderKind = 0x80,    // user pointer: the block position (three int32)
    InstanceColliderKind = 0x100, // not simulated; user pointer: the instance
    InstanceBodyKind = 0x200,    // with Bullet's rigid-body type 2; user pointer: the instance
};

// The user index of an instance object's collision shape.
enum CollisionShapeKind : int
{
    JoinedPartsShape = 2, // a compound whose children carry their part as user pointer
    PartShape = 4,        // the shape of one part: user pointer the part, second index its runtime id
    ObjectShape = 8,      // the collider of an object
};

inline bool isBlockCollider(const btCollisionObject* object)
{
    return (object->getInternalType() & BlockColliderKind) != 0;
}

inline bool isInstanceObject(const btCollisionObject* object)
{
    return (object->getInternalType() & (InstanceColliderKind | InstanceBodyKind)) != 0;
}
}
