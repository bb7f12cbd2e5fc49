#include "tests/logic/collisionbody/CollisionBodyTestSupport.h"

#include "logic/physics/InstanceRigidBody.h"

#include <string>

namespace CollisionBodyTest
{
namespace
{
using QUADRON::CollisionObject;
using QUADRON::Rigidbody;
using ZEPH::Vector3;

const btCollisionObject* objectOf(CollisionObject* node) { return node->getCollider(); }
const btCollisionObject* objectOf(Rigidbody* node) { return node->getBody(); }

class CollisionBodyNodeTest : public CollisionBodyFixture
{
protected:
    // An unscaled node of the kind under a parent then scaled by 2: its world scale is 2, its
    // local scale 1.
    template <typename Body>
    Body* underDoubledParent(const char* global)
    {
        CollisionObject* parent = collisionObject((std::string(global) + "Parent").c_str(), Vector3(0, 0, 0));
        Body* node = made<Body>(global, Vector3(0, 0, 0), false);
        node->setParent(parent);
        parent->setScale(Vector3(2, 2, 2));
        EXPECT_EQ(node->getLocalScale(), Vector3(1, 1, 1));
        return node;
    }

    // The first shape and a replacing one, each read before any tick or move.
    template <typename Body>
    void expectEachShapeDoubledAtOnce(Body* node, const char* global)
    {
        for (const char* shape : {"first", "replacing"})
        {
            SCOPED_TRACE(shape);
            run(std::string(global) + WithUnitBox);
            const btCollisionObject* object = objectOf(node);
            ASSERT_NE(object, nullptr);
            expectNear(object->getCollisionShape()->getLocalScaling(), btVector3(2, 2, 2));
            const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            ASSERT_NE(proxy, nullptr);
            expectNear(proxy->m_aabbMax - proxy->m_aabbMin, btVector3(2, 2, 2));
        }
    }

public:
    // Public for the table of kinds that points at it. Made outside the scene with its shape, then moved and turned: put into the scene, its
    // object must join the world where the node now stands, before any tick.
    template <typename Body>
    void expectPlacedOnEnteringTheScene(const char* global, const char* beforeShape)
    {
        Body* node = made<Body>(global, Vector3(0, 0, 0), false);
        run(std::string(beforeShape) + global + WithUnitBox);
        node->setPosition(Vector3(4, 0, 0));
        node->setRotation(Vector3(0, 0, 30));
        node->setParent(scene->getRoot());
        expectPlacedAtNode(objectOf(node), *node);
    }
};

TEST_F(CollisionBodyNodeTest, AnObjectMadeOutsideTheSceneJoinsTheWorldWhereItsNodeStands)
{
    struct Case
    {
        const char* kind;
        const char* global;
        void (CollisionBodyNodeTest::*check)(const char*, const char*);
        const char* beforeShape;
    };
    const Case cases[] = {
        {"CollisionObject", "co", &CollisionBodyNodeTest::expectPlacedOnEnteringTheScene<CollisionObject>, ""},
        {"Rigidbody", "rb", &CollisionBodyNodeTest::expectPlacedOnEnteringTheScene<Rigidbody>,
         "rb:setMass(1); rb:setGravityEnable(false); "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        (this->*c.check)(c.global, c.beforeShape);
    }
}

TEST_F(CollisionBodyNodeTest, ANewShapeTakesTheWorldScaleOfANodeUnderAScaledParent)
{
    {
        SCOPED_TRACE("CollisionObject");
        expectEachShapeDoubledAtOnce(underDoubledParent<CollisionObject>("co"), "co");
    }
    {
        SCOPED_TRACE("Rigidbody");
        Rigidbody* body = underDoubledParent<Rigidbody>("rb");
        run("rb:setMass(1); rb:setGravityEnable(false)");
        expectEachShapeDoubledAtOnce(body, "rb");
    }
}
}
}
