#include "logic/instance/Scene.h"
#include "logic/nodes/Light.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/World.h"

#include <btBulletDynamicsCommon.h>

namespace QUADRON
{
namespace
{
// Static and kinematic: the collider meets every group but its own kind's.
constexpr int LightColliderGroup = 1026;
constexpr int LightColliderMask = -1027;
constexpr btScalar LightColliderMass = 0.5f;

bool inEditor()
{
    const World* world = World::get();
    return world != nullptr && world->checkEditor(-1);
}
}

void Light::buildCollider()
{
    m_pCollider = InstanceRigidBody::create(this, LightColliderMass, nullptr);
    m_pCollider->setCustomDebugColor(btVector3(0, 0, 1));
    // An empty or cleared box (a global light's) spans nothing: its corners are no extent.
    const ZEPH::Box box = getWorldAABB(false);
    const ZEPH::Vector3 halfExtents = box.isValid ? box.getHalfSize() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    auto shape = std::make_shared<btBoxShape>(toBullet(halfExtents));
    shape->setUserPointer(static_cast<Instance*>(this));
    shape->setUserIndex(PartShape);
    shape->setUserIndex2(static_cast<int>(static_cast<std::uint32_t>(getRuntimeID())));
    m_pCollider->setCollisionShape(std::move(shape));
    m_pCollider->getWorldTransform().setOrigin(toBullet(getPosition()));
    syncCollider();
}

void Light::addCollider()
{
    Scene* scene = getScene();
    if (!inEditor() || m_pCollider == nullptr || scene == nullptr || m_bInPhysics)
        return;
    PhysicsWorld* physics = scene->getPhysicsWorld();
    if (physics == nullptr)
        return;
    InstanceRigidBody& body = *m_pCollider;
    body.setRestitution(0.0f);
    body.setFriction(0.5f);
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearFactor(btVector3(0.9f, 0.9f, 0.9f));
    body.setAngularFactor(btVector3(0.9f, 0.9f, 0.9f));
    physics->addRigidBody(&body, LightColliderGroup, LightColliderMask);
    m_bInPhysics = true;
}

// Not bound to the editor: a collider added while editing must leave the world even when editing
// ended since, or the world keeps a body that dies with the light.
void Light::removeCollider()
{
    Scene* scene = getScene();
    if (scene == nullptr || m_pCollider == nullptr || !m_bInPhysics)
        return;
    if (PhysicsWorld* physics = scene->getPhysicsWorld())
        physics->removeRigidBody(m_pCollider.get(), m_pCollider);
    m_bInPhysics = false;
}

void Light::syncCollider()
{
    if (!inEditor() || m_pCollider == nullptr)
        return;
    const btTransform target(toBullet(getWorldQuaternion()), toBullet(getPosition()));
    if (target == m_pCollider->getWorldTransform())
        return;
    m_pCollider->setWorldTransform(target);
    Scene* scene = getScene();
    PhysicsWorld* physics = scene != nullptr ? scene->getPhysicsWorld() : nullptr;
    if (m_bInPhysics && physics != nullptr)
        physics->updateSingleAabb(m_pCollider.get());
}
}
