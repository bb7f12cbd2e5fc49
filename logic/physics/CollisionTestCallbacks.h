#pragma once

#include "engine/math/Ray.h"
#include "logic/physics/CollisionTestResults.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace QUADRON
{
class Instance;

// The three bases that turn Bullet's answers into result records. They share one filter (the
// group and mask test, then needsCollisionWithBlock or needsCollisionWithInstance) and one rule
// for the target of a hit; a collector says what becomes of each record in onResult.

class RayTestCallback : public btCollisionWorld::RayResultCallback
{
public:
    using Result = RayTestResult;

    ~RayTestCallback() override = default;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override;
    virtual bool needsCollisionWithInstance(Instance* /*instance*/, btBroadphaseProxy* /*proxy*/) const { return true; }
    virtual bool needsCollisionWithBlock(const BlockPos& /*pos*/, btBroadphaseProxy* /*proxy*/) const { return true; }
    virtual void onResult(const RayTestResult& result) = 0;

    // Origin: the ray's start; direction: the whole ray, start to end. Set by the query.
    ZEPH::Ray ray;
    // False when needsCollisionWithBlock refuses every block: the query then walks no block
    // cells only to ask about them.
    bool needsBlocks = true;
};

class SweepTestCallback : public btCollisionWorld::ConvexResultCallback
{
public:
    using Result = SweepTestResult;

    ~SweepTestCallback() override = default;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override;
    virtual bool needsCollisionWithInstance(Instance* /*instance*/, btBroadphaseProxy* /*proxy*/) const { return true; }
    virtual bool needsCollisionWithBlock(const BlockPos& /*pos*/, btBroadphaseProxy* /*proxy*/) const { return true; }
    virtual void onResult(const SweepTestResult& result) = 0;
};

class ContactTestCallback : public btCollisionWorld::ContactResultCallback
{
public:
    using Result = ContactTestResult;

    ~ContactTestCallback() override = default;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* side0, int part0, int index0,
                             const btCollisionObjectWrapper* side1, int part1, int index1) override;
    virtual bool needsCollisionWithInstance(Instance* /*instance*/, btBroadphaseProxy* /*proxy*/) const { return true; }
    virtual bool needsCollisionWithBlock(const BlockPos& /*pos*/, btBroadphaseProxy* /*proxy*/) const { return true; }
    virtual void onResult(const ContactTestResult& result) = 0;

    // Whose contacts are asked for; set by the query.
    const btCollisionObject* testedObject = nullptr;
    // False when needsCollisionWithBlock refuses every block: the query then makes no block
    // collider only to ask it.
    bool needsBlocks = true;
};
}
