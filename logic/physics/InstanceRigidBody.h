#pragma once

#include "logic/physics/CollisionKinds.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <memory>

namespace QUADRON
{
class Instance;

// The rigid body of an instance (a part, an object, a script rigid body). It shares the
// ownership of its shape and names its instance as user pointer.
ATTRIBUTE_ALIGNED16(class) InstanceRigidBody : public btRigidBody
{
public:
    // Mass and inertia as given; no motion state.
    InstanceRigidBody(Instance* owner, btScalar mass, std::shared_ptr<btCollisionShape> shape,
                      const btVector3& localInertia = btVector3(0, 0, 0));
    ~InstanceRigidBody() override;

    // One 16-byte aligned allocation holds the body and its reference counts.
    static std::shared_ptr<InstanceRigidBody> create(Instance* owner, btScalar mass,
                                                     std::shared_ptr<btCollisionShape> shape,
                                                     const btVector3& localInertia = btVector3(0, 0, 0));

    Instance* getInstance() const { return static_cast<Instance*>(getUserPointer()); }
    // Also the root shape; counts as a change of the body for cached contact data. The previous
    // shape is released after the switch.
    void setCollisionShape(std::shared_ptr<btCollisionShape> shape);
    const std::shared_ptr<btCollisionShape>& getSharedShape() const { return m_pShape; }
    // Asks the memory for the lines a move and its box refresh read: the transform, and the
    // shape and broadphase handle.
    void prefetchMoveLines() const
    {
        __builtin_prefetch(&m_worldTransform, 1);
        __builtin_prefetch(&m_worldTransform.getOrigin(), 1);
        __builtin_prefetch(&m_collisionShape);
        __builtin_prefetch(&m_broadphaseHandle);
    }

private:
    // Bullet's raw-pointer form would leave the shared owner behind; kept out of reach.
    using btRigidBody::setCollisionShape;

    std::shared_ptr<btCollisionShape> m_pShape;
};
}
