/*
 * Checks how an instance collider shares ownership of its shape, that it can be destroyed without
 * one, and that two colliders can be told to ignore each other. The ownership tests watch weak
 * pointers and use counts while shapes are swapped.
 */
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/CollisionDispatcher.h"
#include "logic/physics/InstanceCollider.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <memory>

namespace PhysicsTest
{
namespace
{
using QUADRON::InstanceCollider;

std::shared_ptr<btCollisionShape> alignedBox(btScalar half)
{
    // Bullet's vector types need 16-byte alignment, which ordinary shared allocation need not
    // promise.
    return QUADRON::makeAlignedShared<btBoxShape>(btVector3(half, half, half));
}

TEST(InstanceCollider, ANewShapeReleasesTheOldOneWhenItHeldItsLastOwnerAndKeepsASharedOne)
{
    auto collider = QUADRON::makeAlignedShared<InstanceCollider>(nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(collider.get()) % 16, 0u);
    EXPECT_EQ(collider->getCollisionShape(), nullptr);

    std::shared_ptr<btCollisionShape> first = alignedBox(1.0f);
    const std::weak_ptr<btCollisionShape> firstAlive = first;
    // Moved in, so the collider becomes the only owner and the weak pointer can show when the
    // shape dies.
    collider->setSharedShape(std::move(first));
    EXPECT_EQ(first, nullptr) << "moved in";

    const std::shared_ptr<btCollisionShape> shared = alignedBox(2.0f);
    const int revision = collider->getUpdateRevisionInternal();
    collider->setSharedShape(shared);
    EXPECT_TRUE(firstAlive.expired()) << "the collider held the last owner";
    // The revision must grow with a new shape, so that anyone who remembers the old number can
    // notice the change.
    EXPECT_GT(collider->getUpdateRevisionInternal(), revision);
    EXPECT_EQ(collider->getCollisionShape(), shared.get());

    collider->setSharedShape(alignedBox(3.0f));
    EXPECT_EQ(shared.use_count(), 1) << "the other owner keeps it";
    collider.reset();
}

TEST(InstanceCollider, OneWithoutAShapeIsDeletedCleanly)
{
    auto collider = QUADRON::makeAlignedShared<InstanceCollider>(nullptr, nullptr);
    collider->setSharedShape(nullptr);
    collider.reset();
    // Through Bullet's aligned new as well.
    delete new InstanceCollider(nullptr, nullptr);
}

class InstanceColliderWorld : public PhysicsFixture
{
};

TEST_F(InstanceColliderWorld, TwoCollidersInEachOthersIgnoreListNeverCollide)
{
    auto a = QUADRON::makeAlignedShared<InstanceCollider>(nullptr, alignedBox(1.0f));
    auto b = QUADRON::makeAlignedShared<InstanceCollider>(nullptr, alignedBox(1.0f));
    // Half a unit apart with half extents of 1, the boxes overlap, so only the ignore lists can
    // keep them from colliding.
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0.0f, 0.0f)));
    for (const auto& collider : {a, b})
    {
        physics().addObject(collider.get(), 1, -1);
        collider->forceActivationState(ACTIVE_TAG);
        physics().updateSingleAabb(collider.get());
    }
    QUADRON::CollisionDispatcher& dispatcher = *physics().getDispatcher();
    EXPECT_TRUE(dispatcher.needsCollision(a.get(), b.get())) << "overlapping, not ignored";
    // Each call changes only the list of the collider it is made on, so it is made on both.
    a->setIgnoreCollisionCheck(b.get(), true);
    b->setIgnoreCollisionCheck(a.get(), true);
    EXPECT_FALSE(a->checkCollideWith(b.get()));
    EXPECT_FALSE(dispatcher.needsCollision(a.get(), b.get()));
    EXPECT_FALSE(dispatcher.needsCollision(b.get(), a.get()));
    // The world holds plain pointers, so both are removed before their owners go out of scope.
    physics().removeObject(a.get());
    physics().removeObject(b.get());
}
}
}
