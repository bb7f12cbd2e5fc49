/*
 * Checks the box colliders that let an editor pick lights and sound nodes, against a physics world
 * and its broadphase. A node gets its collider on entering the scene, and only if the world is in
 * editor mode at that moment. The collider then follows the node's position and leaves the world
 * with it. Each test compares the number of collision objects with the count taken before the node
 * entered, so the fixture's own objects do not matter.
 */
#include "client/light/LightClient.h"
#include "client/nodes/AudioNodeClient.h"
#include "logic/physics/CollisionFilter.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/InstanceRigidBody.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <gtest/gtest.h>

namespace QUADRON
{
namespace
{
// The picking colliders of lights and sound nodes in a real physics world.
class EditorColliderTest : public PartTest::PartFixture
{
protected:
    void SetUp() override
    {
        LightClient::registerClass();
        AudioNodeClient::registerClass();
        PartFixture::SetUp();
    }
    // The middle of the box the broadphase holds for the object. It moves only when the broadphase
    // is updated as well, so it shows more than the collider's own transform does.
    static btVector3 boxCentre(const btCollisionObject& object)
    {
        return (object.getBroadphaseHandle()->m_aabbMin + object.getBroadphaseHandle()->m_aabbMax) * 0.5f;
    }
};

TEST_F(EditorColliderTest, ASoundNodesColliderIsAnUnturnedHalfSizeBoxPresentOnlyWhileEditing)
{
    world->setEditor(true);
    const int before = dynamics().getNumCollisionObjects();
    AudioNodeClient* node = make<AudioNodeClient>();
    // Without auto play no sound is started on entry; this test is about the collider alone.
    node->setAutoState(false);
    // Turned before it enters, so the identity basis checked below shows that the collider leaves
    // the rotation out.
    node->setRotation(ZEPH::Vector3(0.0f, 45.0f, 0.0f));
    node->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    node->setParent(scene->getRoot());
    const InstanceCollider* collider = node->getEditorCollider();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before + 1);
    EXPECT_EQ(collider->getInternalType(), InstanceColliderKind);
    EXPECT_EQ(collider->getInstance(), node);
    EXPECT_EQ(collider->getCollisionFlags(), btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterGroup, 1);
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterMask, CollisionFilter::maskOfGroup(1));
    EXPECT_EQ(collider->getWorldTransform().getBasis(), btMatrix3x3::getIdentity());
    const auto* box = static_cast<const btBoxShape*>(collider->getCollisionShape());
    // A Bullet box shape is described by half extents, so the node's full size is halved.
    const ZEPH::Vector3 half = node->getSize() * 0.5f;
    EXPECT_EQ(box->getHalfExtentsWithMargin(), btVector3(half.x, half.y, half.z));

    node->setPosition(ZEPH::Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(collider->getWorldTransform().getOrigin(), btVector3(10, 20, 30));
    // Picking goes through the broadphase, so its box must have moved too; otherwise the node
    // would still be found at its old place.
    EXPECT_NEAR(boxCentre(*collider).x(), 10.0f, 1e-3f);
    EXPECT_NEAR(boxCentre(*collider).z(), 30.0f, 1e-3f);

    node->setParent(nullptr);
    // The node gives its collider up on leaving, so the pointer held above must not be used from
    // here on.
    EXPECT_EQ(node->getEditorCollider(), nullptr);
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);

    // The same node enters again with the editor off, so the mode is looked at on each entry and
    // not fixed at creation.
    world->setEditor(false);
    node->setParent(scene->getRoot());
    EXPECT_EQ(node->getEditorCollider(), nullptr);
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);
    node->setParent(nullptr);
}

TEST_F(EditorColliderTest, ALightsColliderEntersWithTheLightFollowsItAndLeavesWithIt)
{
    world->setEditor(true);
    const int before = dynamics().getNumCollisionObjects();
    LightClient* light = make<LightClient>();
    light->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    light->setParent(scene->getRoot());
    // A light is asked whether its collider is in the physics world, where the sound node is asked
    // for the collider itself.
    ASSERT_TRUE(light->isColliderInPhysics());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before + 1);

    light->setPosition(ZEPH::Vector3(10.0f, 20.0f, 30.0f));
    // The position is set while the light is in the scene, and the collider follows at once,
    // without a simulation step.
    EXPECT_EQ(light->getCollider()->getWorldTransform().getOrigin(), btVector3(10, 20, 30));

    light->setParent(nullptr);
    EXPECT_FALSE(light->isColliderInPhysics());
    EXPECT_EQ(dynamics().getNumCollisionObjects(), before);

    world->setEditor(false);
    light->setParent(scene->getRoot());
    // Outside the editor a light enters the scene without adding anything to the physics world.
    EXPECT_FALSE(light->isColliderInPhysics());
    light->setParent(nullptr);
}
}
}
