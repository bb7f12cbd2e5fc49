#include "logic/physics/InstanceRigidBody.h"

#include "logic/instance/Instance.h"

namespace QUADRON
{
InstanceRigidBody::InstanceRigidBody(Instance* owner, btScalar mass, std::shared_ptr<btCollisionShape> shape,
                                     const btVector3& localInertia)
    : btRigidBody(mass, nullptr, shape.get(), localInertia)
    , m_pShape(std::move(shape))
{
    m_internalType = int(CO_RIGID_BODY) | InstanceBodyKind;
    setUserPointer(owner);
}

InstanceRigidBody::~InstanceRigidBody() = default;

std::shared_ptr<InstanceRigidBody> InstanceRigidBody::create(Instance* owner, btScalar mass,
                                                             std::shared_ptr<btCollisionShape> shape,
                                                             const btVector3& localInertia)
{
    return std::make_shared<InstanceRigidBody>(owner, mass, std::move(shape), localInertia);
}

void InstanceRigidBody::setSharedShape(std::shared_ptr<btCollisionShape> shape)
{
    btCollisionObject::setCollisionShape(shape.get());
    m_pShape = std::move(shape);
}
}
