/*
 * Keeps a body's shape alive alongside Bullet's raw pointer to it, and marks the body so that
 * other code can recognise it and find its instance.
 */
#include "logic/physics/InstanceRigidBody.h"

#include "logic/instance/Instance.h"
#include "logic/physics/AlignedAllocator.h"

#include <utility>

namespace QUADRON
{
// The base is built before m_pShape, so shape.get() is read before the move empties the pointer.
InstanceRigidBody::InstanceRigidBody(Instance* owner, btScalar mass, std::shared_ptr<btCollisionShape> shape,
                                     const btVector3& localInertia)
    : btRigidBody(mass, nullptr, shape.get(), localInertia)
    , m_pShape(std::move(shape))
{
    // CO_RIGID_BODY must stay set, because Bullet's upcast tests that bit to recognise a rigid
    // body.
    m_internalType = int(CO_RIGID_BODY) | InstanceBodyKind;
    setUserPointer(owner);
}

InstanceRigidBody::~InstanceRigidBody() = default;

std::shared_ptr<InstanceRigidBody> InstanceRigidBody::create(Instance* owner, btScalar mass,
                                                             std::shared_ptr<btCollisionShape> shape,
                                                             const btVector3& localInertia)
{
    return makeAlignedShared<InstanceRigidBody>(owner, mass, std::move(shape), localInertia);
}

void InstanceRigidBody::setCollisionShape(std::shared_ptr<btCollisionShape> shape)
{
    // Bullet counts the change and takes the shape as root shape as well.
    btCollisionObject::setCollisionShape(shape.get());
    std::shared_ptr<btCollisionShape> previous = std::exchange(m_pShape, std::move(shape));
}
}
