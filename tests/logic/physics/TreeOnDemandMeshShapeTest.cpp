/*
 * Checks a triangle mesh shape that builds its bounding volume tree on first use. One test sends
 * each kind of query at a new floor that has no tree yet, and expects both a hit and a tree
 * afterwards. The other compares the tree built on demand with the one Bullet builds in its
 * constructor. Both use the same small floor mesh, whose arrays belong to the fixture, and get a
 * new shape from freshFloor(), because a shape that was already queried would prove nothing.
 */
#include "logic/physics/TreeOnDemandMeshShape.h"

#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/ExactBlockQueries.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstring>
#include <functional>

using namespace PhysicsTest;
using QUADRON::TreeOnDemandMeshShape;

namespace
{
btTransform placedAt(const btVector3& position) { return btTransform(btQuaternion::getIdentity(), position); }

// A bumpy floor of Side x Side quads over x and z from 0 to Side, near height 0.
struct BumpyFloor
{
    // 8 quads a side give 9 x 9 = 81 corners and 2 x 8 x 8 = 128 triangles.
    static constexpr int Side = 8;
    static constexpr int Corners = (Side + 1) * (Side + 1);

    BumpyFloor()
    {
        for (int z = 0; z <= Side; ++z)
            for (int x = 0; x <= Side; ++x)
            {
                btScalar* p = &positions[3 * (z * (Side + 1) + x)];
                p[0] = btScalar(x);
                // Heights run from 0 to 0.2 in steps of 0.05: x = 2, z = 3 gives 23 % 5 = 3, so
                // 0.15.
                p[1] = btScalar(((x * 7 + z * 3) % 5) * 0.05f);
                p[2] = btScalar(z);
            }
        int* index = indices;
        for (int z = 0; z < Side; ++z)
            for (int x = 0; x < Side; ++x)
            {
                const int corner = z * (Side + 1) + x;
                // Two triangles share the quad's diagonal, both wound so that their normals point
                // up. The quad at x = 2, z = 3 has corner 29 and gives 29, 38, 30 and 30, 38, 39.
                for (const int offset : {0, Side + 1, 1, 1, Side + 1, Side + 2})
                    *index++ = corner + offset;
            }
    }

    btScalar positions[3 * Corners];
    int indices[6 * Side * Side];
    // Bullet keeps pointers to the two arrays and does not copy them, so the mesh can be made
    // before the constructor fills them, but a copied BumpyFloor would still point into the
    // original. The strides of 12 bytes are three 4-byte values, which needs a single-precision
    // btScalar.
    btTriangleIndexVertexArray mesh{2 * Side * Side, indices, 12, Corners, positions, 12};
};
}

class TreeOnDemandMeshShapeTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        dynamics().setGravity(btVector3(0, -10, 0));
    }

    // A static collider of a new floor shape, in a fresh world.
    TreeOnDemandMeshShape& freshFloor()
    {
        configure("{}");
        objects.clear();
        dynamics().setGravity(btVector3(0, -10, 0));
        auto shape = std::make_shared<TreeOnDemandMeshShape>(&floor.mesh);
        // Bullet holds raw pointers, so the shape and the object are kept in the fixture's lists;
        // the returned reference relies on that too.
        shapes.push_back(shape);
        auto object = std::make_shared<btCollisionObject>();
        object->setCollisionShape(shape.get());
        objects.push_back(object);
        physics().addObject(object.get(), 1, -1);
        floorObject = object.get();
        return *shape;
    }

    btCollisionObject* staticBox(const btVector3& position, btScalar half)
    {
        auto made = std::make_shared<btCollisionObject>();
        made->setCollisionShape(box(btVector3(half, half, half)).get());
        made->setWorldTransform(placedAt(position));
        objects.push_back(made);
        physics().addObject(made.get(), 1, -1);
        return made.get();
    }

    BumpyFloor floor;
    btCollisionObject* floorObject = nullptr;
};

// Every way a query reaches a collider's triangles finds them on a shape whose tree was not
// built yet: Bullet's ray and sweep tests walk the tree without asking for it.
TEST_F(TreeOnDemandMeshShapeTest, EachQueryMeetsTheTrianglesOfAShapeWithoutATreeYet)
{
    struct Case
    {
        const char* name;
        std::function<bool()> meets;
    };
    // The lambdas read floorObject when they run, after freshFloor() has set it for their case.
    const Case cases[] = {
        {"a ray through the world",
         [this] {
             QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
             physics().rayTest(ZEPH::Ray(ZEPH::Vector3(2.5f, 5, 3.5f), ZEPH::Vector3(0, -1, 0)), 10, ray);
             // The ray comes down on the middle of a quad's diagonal, between corners of height 0
             // and 0.05, so it should hit near 0.025. The limit of 0.25 is above every corner of
             // the floor.
             return ray.hit && std::abs(ray.result.position.y) < 0.25f;
         }},
        {"a ray at the collider alone",
         [this] {
             const btVector3 from(2.5f, 5, 3.5f);
             const btVector3 to(2.5f, -5, 3.5f);
             btCollisionWorld::ClosestRayResultCallback ray(from, to);
             QUADRON::ExactBlockQueries::rayTestObject(from, to, floorObject, floorObject->getCollisionShape(),
                                                       floorObject->getWorldTransform(), ray);
             return ray.hasHit();
         }},
        {"a sweep through the world",
         [this] {
             btSphereShape sphere(0.25f);
             QUADRON::ClosestCollisionTest<QUADRON::SweepTestCallback> sweep;
             physics().sweepTest(&sphere, placedAt(btVector3(2.5f, 5, 3.5f)), placedAt(btVector3(2.5f, -5, 3.5f)), sweep, 0);
             return sweep.hit;
         }},
        {"a sweep against the collider alone",
         [this] {
             // The mover starts at height 3, clear of the floor, so it does not touch the
             // triangles before the sweep.
             btCollisionObject* mover = staticBox(btVector3(2.5f, 3, 3.5f), 0.25f);
             QUADRON::ClosestCollisionTest<QUADRON::SweepTestCallback> sweep;
             physics().sweepTestAgainst(mover, ZEPH::Vector3(0, -5, 0), floorObject, sweep, 0);
             return sweep.hit;
         }},
        {"a contact test",
         [this] {
             QUADRON::BooleanCollisionTest<QUADRON::ContactTestCallback> contact;
             // The box spans heights -0.4 to 0.6 and so encloses the floor's whole range of 0 to
             // 0.2.
             physics().contactTest(staticBox(btVector3(2.5f, 0.1f, 3.5f), 0.5f), contact);
             return contact.hit;
         }},
        {"a body falling onto it",
         [this] {
             btRigidBody* ball = body(1, btVector3(2.5f, 2, 3.5f), std::make_shared<btSphereShape>(0.25f));
             // 180 steps of 1/60 s are 3 seconds, ample for a fall of less than 2 units to end.
             for (int step = 0; step < 180; ++step)
                 dynamics().stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
             const btScalar y = ball->getWorldTransform().getOrigin().y();
             // A radius of 0.25 on heights of 0 to 0.2 puts the resting centre at about 0.25 to
             // 0.45. A ball that fell through would be far below 0.
             return y > 0.2f && y < 0.5f;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TreeOnDemandMeshShape& shape = freshFloor();
        // Adding the collider to the world must not build the tree, or the check after the query
        // would show nothing.
        ASSERT_FALSE(shape.hasTree());
        EXPECT_TRUE(c.meets());
        EXPECT_TRUE(shape.hasTree());
    }
}

// A box query far from the floor still readies the tree, and the tree built on demand is, node
// for node, the one Bullet's shape builds when it is made.
TEST_F(TreeOnDemandMeshShapeTest, TheTreeIsTheOneBulletBuildsAtOnce)
{
    TreeOnDemandMeshShape& onDemand = freshFloor();
    // The first flag asks for quantized nodes, the kind compared below; the second builds the tree
    // in the constructor.
    btBvhTriangleMeshShape atOnce(&floor.mesh, true, true);
    struct Count : btTriangleCallback
    {
        int triangles = 0;
        void processTriangle(btVector3*, int, int) override { ++triangles; }
    } met;
    // The box from half of this corner to the whole of it lies far beyond the floor, so the query
    // readies the tree but meets no triangle.
    const btVector3 far(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    onDemand.processAllTriangles(&met, far * 0.5f, far);
    EXPECT_EQ(met.triangles, 0);
    ASSERT_TRUE(onDemand.hasTree());

    const QuantizedNodeArray& built = onDemand.getOptimizedBvh()->getQuantizedNodeArray();
    const QuantizedNodeArray& expected = atOnce.getOptimizedBvh()->getQuantizedNodeArray();
    ASSERT_EQ(built.size(), expected.size());
    // A tree of several nodes is required, so that the loop below compares something; equal sizes
    // keep its indexing in range.
    ASSERT_GT(built.size(), 1);
    for (int node = 0; node < built.size(); ++node)
    {
        SCOPED_TRACE(node);
        // A byte comparison is exact here because a quantized node is six 16-bit bounds and one
        // 32-bit index, with no padding between them.
        EXPECT_EQ(std::memcmp(&built[node], &expected[node], sizeof(btQuantizedBvhNode)), 0);
    }
    EXPECT_EQ(onDemand.getOptimizedBvh()->getSubtreeInfoArray().size(), atOnce.getOptimizedBvh()->getSubtreeInfoArray().size());

    // The count is still 0 from the far query, so a box around everything must bring it to 128,
    // each triangle once.
    onDemand.processAllTriangles(&met, -far, far);
    EXPECT_EQ(met.triangles, 2 * BumpyFloor::Side * BumpyFloor::Side);
}
