#pragma once

#include "logic/physics/CollisionKinds.h"
#include "logic/physics/ShapeManagingCollider.h"

namespace QUADRON
{
class Instance;

// The non-simulated collider of an instance: found by queries and contacts, moved by its owner.
ATTRIBUTE_ALIGNED16(class) InstanceCollider : public ShapeManagingCollider
{
public:
    InstanceCollider(Instance* owner, std::shared_ptr<btCollisionShape> shape) : ShapeManagingCollider(std::move(shape))
    {
        m_internalType = InstanceColliderKind;
        setUserPointer(owner);
    }

    Instance* getInstance() const { return static_cast<Instance*>(getUserPointer()); }
};
}
