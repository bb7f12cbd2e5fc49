#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/ColliderQueryFilter.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// The collider is tested this much larger on every axis, and contacts this far apart count.
constexpr float PushReach = 0.1f;
constexpr float PushContactDistance = 0.2f;
// A physical block whose top is this close above the feet is pushed only along the line to its contact.
constexpr float LowPartHeight = 0.2f;
constexpr float LowPartMaxAngle = 0.2f;
// A physical block already this many times faster than the entity walks is pushed no further.
constexpr float PushSpeedRatioLimit = 20.0f;

// Physical blocks only: every one while the entity reports their touches, else those that want
// touch events or that the simulation moves.
class PushedPartContacts : public AllHitsCollisionTest<ContactTestCallback>
{
public:
    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        BasePart* part = BasePart::fromInstance(instance);
        if (part == nullptr)
            return false;
        if (allParts || part->getCheckTouchEvent())
            return true;
        const btRigidBody* body = part->getConstraintBody();
        return body != nullptr && !body->isStaticOrKinematicObject() && part->getUseCollide();
    }
    bool needsCollisionWithBlock(const BlockPos&, btBroadphaseProxy*) const override { return false; }

    bool allParts = false;
};

// Grows the shape by the reach on every axis of the box for the scope; an axis without extent
// keeps its scale, as an infinite one would poison the shape. A shape scaled flat is left as it
// is: Bullet rescales a box through its old scale, which a zero component turns into NaN.
class GrownShape
{
public:
    GrownShape(btCollisionShape& shape, const ZEPH::Vector3& extents)
        : m_shape(shape)
        , m_previous(shape.getLocalScaling())
        , m_bGrown(m_previous.x() != 0.0f && m_previous.y() != 0.0f && m_previous.z() != 0.0f)
    {
        const auto factor = [](float extent) { return extent > 0.0f ? 1.0f + PushReach / extent : 1.0f; };
        if (m_bGrown)
            m_shape.setLocalScaling(m_previous * btVector3(factor(extents.x), factor(extents.y), factor(extents.z)));
    }
    ~GrownShape()
    {
        if (m_bGrown)
            m_shape.setLocalScaling(m_previous);
    }
    GrownShape(const GrownShape&) = delete;
    GrownShape& operator=(const GrownShape&) = delete;

private:
    btCollisionShape& m_shape;
    btVector3 m_previous;
    bool m_bGrown;
};

bool isTooFast(float partSpeed, float entitySpeed)
{
    // 0 / 0 is no ratio at all: a resting physical block beside a resting entity is pushed.
    if (entitySpeed > 0.0f)
        return partSpeed / entitySpeed >= PushSpeedRatioLimit;
    return partSpeed > 0.0f;
}
}

void Entity::solveTouch()
{
    // Most entities stand still and report no touches of physical blocks: they leave before any query,
    // on their own flags first.
    if (!config->checkPartTouchEvent && !isMoving)
        return;
    const bool player = countsAsPlayer();
    if (!ZEPH::WorldConfig::get().runSolveTouch || !(config->checkPartTouchEvent || (isMoving && player)))
        return;
    ZEPH_PROFILE_NAMED("QUADRON::Entity::solveTouch");
    PhysicsCpuTiming timing("solveTouch");
    btCollisionObject* collider = getCollisionObject();
    MapInstance* map = getMap();
    btCollisionShape* shape = collider != nullptr ? collider->getCollisionShape() : nullptr;
    if (shape == nullptr || map == nullptr)
        return;

    PushedPartContacts contacts;
    contacts.m_collisionFilterGroup = 1;
    contacts.m_collisionFilterMask = -1;
    filterLikeTheCollider(*this, &contacts, nullptr);
    contacts.m_closestDistanceThreshold = PushContactDistance;
    contacts.allParts = config->checkPartTouchEvent && !ZEPH::WorldConfig::get().avoidCheckAllPartTouch;
    {
        const ZEPH::Box box = getBoundingBox();
        GrownShape grown(*shape, box.isValid ? box.getSize() : ZEPH::Vector3::ZERO);
        map->getPhysicsWorld().contactTestShape(shape, collider->getWorldTransform(), contacts);
    }

    const float speed = getSpeed();
    const ZEPH::Vector3 origin = fromBullet(collider->getWorldTransform().getOrigin());
    for (const ContactTestResult& contact : contacts.results)
    {
        BasePart* part = BasePart::fromInstance(contact.target.findInstance());
        if (part == nullptr)
            continue;
        if (config->checkPartTouchEvent)
        {
            part->addTouchingNode(this);
            touchedParts.insert(part->getInstanceID());
        }
        if (part->getUseAnchor() || !part->isSimulatedLocally() || part->getMass() == 0.0f || !part->getUseCollide() ||
            !player)
            continue;
        ZEPH::Vector3 r = contact.position - origin;
        if (r.length() > 1e-8f)
            r.normalise();
        if (part->getWorldAABB(false).vMax.y - getPosition().y < LowPartHeight)
        {
            const float alignment = std::min(1.0f, std::fabs(r.dot(contact.normal)));
            if (!(std::acos(alignment) <= LowPartMaxAngle))
                continue;
        }
        if (isTooFast(part->getCurLineVelocity().length(), speed))
            continue;
        const btRigidBody* body = part->getConstraintBody();
        if (body == nullptr)
            continue;
        const ZEPH::Vector3 at = contact.position - fromBullet(body->getWorldTransform().getOrigin());
        part->applyImpulse(contact.normal * -prop.pushForce, at);
    }
}
}
