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
};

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
