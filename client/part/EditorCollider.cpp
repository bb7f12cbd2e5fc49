/*
 * Gives an editor node a box in the physics world and answers how far that box could move. create
 * enters the collider in the world and ends in place, which sets transform and shape and then
 * refreshes the broadphase box. testMove sweeps that same shape from the stored transform and
 * reads its filter from the broadphase proxy, so it needs a collider already added. The world is
 * looked up through the node on each call and not remembered.
 */
#include "client/part/EditorCollider.h"

#include "engine/log/Log.h"
#include "logic/instance/Scene.h"
#include "logic/movable/MovableNode.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace QUADRON
{
namespace
{
PhysicsWorld* editorWorldOf(const MovableNode& node)
{
    const Scene* scene = node.isInScene() ? node.getScene() : nullptr;
    return scene != nullptr && scene->isEditor() ? scene->getPhysicsWorld() : nullptr;
}

// Lacks the editor condition of the function above, so that a collider once made can be moved and
// taken out whatever isEditor answers by then.
PhysicsWorld* sceneWorldOf(const MovableNode& node)
{
    const Scene* scene = node.isInScene() ? node.getScene() : nullptr;
    return scene != nullptr ? scene->getPhysicsWorld() : nullptr;
}

// A script's displacement may be NaN or the unset marker, which would reach Bullet's broadphase
// as a box without bounds.
bool isSweepable(const ZEPH::Vector3& v)
{
    for (const float component : {v.x, v.y, v.z})
        if (!std::isfinite(component) || component == std::numeric_limits<float>::max())
            return false;
    return true;
}

// A box of the half extents, raised so that it never degenerates, with its reference count in
// one aligned block.
std::shared_ptr<btCollisionShape> boxOf(const ZEPH::Vector3& halfExtents)
{
    return makeAlignedShared<btBoxShape>(ColliderShapes::atLeast(toBullet(halfExtents), ColliderShapes::MinimumSize));
}

// The nearest hit of what may stop the node; hits already touching at the start only add
// their normals, and the node and the instances of the passed class are never hits.
class EditorMoveSweep : public ClosestCollisionTest<SweepTestCallback>
{
public:
    EditorMoveSweep(const Instance& self, const char* passedScriptName)
        : m_self(self), m_passedScriptName(passedScriptName)
    {
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        // A null instance stays a possible hit: an object bound to no instance still stops the
        // node. The null test must precede the name comparison, which reads through the pointer.
        return instance != &m_self &&
               (instance == nullptr || std::strcmp(instance->getScriptName().c_str(), m_passedScriptName) != 0);
    }

    void onResult(const SweepTestResult& hit) override
    {
        // Returning before the base class sees a touching contact keeps it from becoming the
        // closest hit. Two walls of a corner with normals (1, 0, 0) and (0, 0, 1) add up to (1, 0,
        // 1).
        if (hit.hitFraction == 0.0f)
        {
            contactSum += hit.normal;
            return;
        }
        ClosestCollisionTest::onResult(hit);
    }

    ZEPH::Vector3 contactSum{0.0f, 0.0f, 0.0f};

private:
    const Instance& m_self;
    const char* m_passedScriptName;
};
}

// Drops the reference without asking a world for a removal, so destroy has to come first while a
// collider exists.
EditorCollider::~EditorCollider() = default;

void EditorCollider::create(MovableNode& node, std::int32_t group, std::int32_t mask,
                            const ZEPH::Vector3& halfExtents, const ZEPH::Vector3& position,
                            const ZEPH::Quaternion& rotation)
{
    PhysicsWorld* world = editorWorldOf(node);
    if (m_pCollider != nullptr || world == nullptr)
        return;
    m_pCollider = makeAlignedShared<InstanceCollider>(&node, boxOf(halfExtents));
    m_pCollider->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world->addObject(m_pCollider.get(), group, mask);
    place(node, halfExtents, position, rotation);
}

void EditorCollider::place(MovableNode& node, const ZEPH::Vector3& halfExtents, const ZEPH::Vector3& position,
                           const ZEPH::Quaternion& rotation)
{
    if (m_pCollider == nullptr)
        return;
    m_pCollider->setWorldTransform(btTransform(toBullet(rotation), toBullet(position)));
    m_pCollider->setSharedShape(boxOf(halfExtents));
    // Comes after both setters because the broadphase box follows from shape and transform
    // together.
    if (PhysicsWorld* world = sceneWorldOf(node))
        world->updateSingleAabb(m_pCollider.get());
}

void EditorCollider::destroy(MovableNode& node)
{
    if (m_pCollider == nullptr)
        return;
    if (PhysicsWorld* world = sceneWorldOf(node))
        world->removeObject(m_pCollider.get(), m_pCollider);
    m_pCollider.reset();
}

SweepResult EditorCollider::testMove(MovableNode& node, const ZEPH::Vector3& displacement,
                                     const ZEPH::Vector3& offset, const SweepRule& rule) const
{
    SweepResult result = SweepResult::unobstructed();
    PhysicsWorld* world = editorWorldOf(node);
    const btBroadphaseProxy* proxy = m_pCollider != nullptr ? m_pCollider->getBroadphaseHandle() : nullptr;
    if (proxy == nullptr || world == nullptr)
        return result;
    if (!isSweepable(displacement) || !isSweepable(offset))
    {
        ZEPH_LOG_ERROR("MovableNode::testMove: the displacement or offset of \"%s\" is no number; it stays",
                       node.getName().c_str());
        result.collided = true;
        result.moveRatio = 0.0f;
        return result;
    }
    const float length = displacement.length();
    // A zero length must leave here, since the stretch of the displacement below divides by it.
    if (length == 0.0f)
        return result;

    EditorMoveSweep sweep(node, rule.passedScriptName);
    sweep.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
    sweep.m_collisionFilterMask = rule.mask == KeepProxyMask ? proxy->m_collisionFilterMask : rule.mask;
    btTransform from = m_pCollider->getWorldTransform();
    from.getOrigin() += toBullet(offset);
    btTransform to = from;
    to.getOrigin() += toBullet(displacement * ((length + Skin) / length));
    world->sweepTest(m_pCollider->getCollisionShape(), from, to, sweep, 0.0f);

    if (sweep.hit)
    {
        // The fraction counts along the lengthened path. With a displacement of length 2 the sweep
        // covers 2.04; a hit at 0.5 lies 1.02 away, less the skin 0.98, so the ratio is 0.49. A
        // hit within the skin gives 0, not a negative ratio.
        const float travelled = sweep.m_closestHitFraction * (length + Skin);
        result.collided = true;
        result.moveRatio = travelled > Skin ? (travelled - Skin) / length : 0.0f;
        result.targetKind = sweep.result.target.getKind();
        result.targetPayload =
            result.targetKind == TestTarget::InstanceTarget ? sweep.result.target.getInstanceId() : 0;
        result.normal = sweep.result.normal;
    }
    // Runs after the closest hit so that it can override its ratio. A contact normal of (0, 1, 0)
    // against a displacement of (0, -1, 0) gives a dot product of -1 and stops the move; sliding
    // along (1, 0, 0) gives 0 and keeps the ratio found above.
    if (sweep.contactSum != ZEPH::Vector3::ZERO)
    {
        result.outNormal = sweep.contactSum;
        if (result.outNormal.length() > 1e-8f)
            result.outNormal.normalise();
        // Already touching what the move would press into: it goes nowhere.
        if (result.outNormal.dot(displacement) < 0.0f)
        {
            result.collided = true;
            result.moveRatio = 0.0f;
        }
    }
    return result;
}
}
