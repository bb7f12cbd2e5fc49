/*
 * Takes a CSG shape through its rebuild cycle in a live scene: entering the scene or changing the
 * geometry makes the brush, then the surfaces and the collider. TestShape counts brush and
 * collider builds and records notification codes, which the tests compare with the shape's body,
 * surfaces, memory estimate and navigation obstacle. Without a stream thread a build is finished
 * when the triggering call returns; after asynchronousClient it stays in flight until
 * runPendingBuild. Helpers such as the navigation manager have to be in place before the shape
 * under test enters the scene.
 */
#include "engine/debug/MemoryProfiler.h"
#include "engine/thread/StreamThread.h"
#include "logic/physics/InstanceRigidBody.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace CSGShapeTest
{
namespace
{
class CSGShapeUpdateTest : public ShapeFixture
{
protected:
    // The stream thread is shut down and released before the base fixture tears down, so it does
    // not outlive the scene its builds belong to. The pointer is null in tests that did not call
    // asynchronousClient.
    void TearDown() override
    {
        if (stream != nullptr)
            stream->Shutdown();
        stream.reset();
        ShapeFixture::TearDown();
    }

    // The client with a running stream thread: surfaces are built on a worker.
    void asynchronousClient()
    {
        // Call this before a shape enters the scene; without it a shape is built at once, as in
        // the first test.
        clientWorld();
        stream = std::make_unique<ZEPH::StreamThread>();
        stream->Startup();
    }

    // Keeps the wanted codes in the order they were recorded, repeats included, so a comparison
    // checks order and count while ignoring other notifications. The order of the wanted list has
    // no effect: {8, 3, 17} filtered by {17, 8} gives {8, 17}.
    static std::vector<int> only(const std::vector<int>& codes, std::initializer_list<int> wanted)
    {
        std::vector<int> kept;
        std::copy_if(codes.begin(), codes.end(), std::back_inserter(kept), [&](int code) {
            return std::find(wanted.begin(), wanted.end(), code) != wanted.end();
        });
        return kept;
    }

    // The manager has to hang under the scene root before an active shape enters, or the obstacle
    // made on entry is not recorded.
    RecordingNavigationMgr* addNavigationManager()
    {
        auto* manager = make<RecordingNavigationMgr>();
        manager->setParent(scene->getRoot());
        return manager;
    }

    // Null unless asynchronousClient has run.
    std::unique_ptr<ZEPH::StreamThread> stream;
};

TEST_F(CSGShapeUpdateTest, EnteringASceneBuildsBrushSurfacesAndCollider)
{
    TestShape* shape = addShape();
    // 22 is in the filter so that its absence is checked too: an immediate build gives 1, 8 and
    // 17, in that order.
    EXPECT_EQ(only(shape->codes, {1, 8, 17, 22}), (std::vector<int>{1, 8, 17}));
    EXPECT_EQ(shape->brushBuilds, 1);
    EXPECT_EQ(shape->colliderBuilds, 1);
    EXPECT_FALSE(shape->isBuildInFlight());
    EXPECT_TRUE(shape->isInPhysicsWorld());
    ASSERT_EQ(shape->getSurfaces().size(), 2u);
    // Twelve triangles with three corners each give 36 positions. The estimate below then comes to
    // 152 + 2208 + 4 + 2 * 632 = 3628.
    EXPECT_EQ(shape->getSurfaces().back().positions.size(), 36u);
    // Estimate: brush of 12 faces and one material, two surfaces of positions only.
    EXPECT_EQ(shape->getMemoryUsage(), 152u + 184 * 12 + 4 + 2 * (200 + 12 * 36));
}

TEST_F(CSGShapeUpdateTest, TheStatisticsFollowTheEstimate)
{
    ZEPH::MemoryProfiler::create();
    TestShape* shape = newShape();
    // The kind is set before the shape enters the scene, so the first build already counts under
    // Part.
    shape->setStatKind(ZEPH::MemoryProfiler::Part);
    shape->setParent(scene->getRoot());
    const ZEPH::MemoryProfiler& profiler = *ZEPH::MemoryProfiler::Instance();
    EXPECT_EQ(profiler.getMemorySize(ZEPH::MemoryProfiler::Part), shape->getMemoryUsage());
    // A smaller brush: the statistics shrink with it.
    shape->nextBrush = QUADRON::CSGBrush::create();
    shape->nextBrush->build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {0}, {}, {}, {});
    shape->notification(QUADRON::CSGShape::GeometryChanged, false);
    // One face with three corners: 152 + 184 + 4 + 2 * 236 = 812. The Part total can equal this
    // only if the amount of the larger brush was taken out again.
    EXPECT_EQ(shape->getMemoryUsage(), 152u + 184 + 4 + 2 * (200 + 12 * 3));
    EXPECT_EQ(profiler.getMemorySize(ZEPH::MemoryProfiler::Part), shape->getMemoryUsage());
    // The shape goes first and the remove list is processed while the profiler still exists; the
    // singleton is destroyed last.
    shape->destroy();
    sceneManager.processRemoveList();
    ZEPH::MemoryProfiler::destroy();
}

TEST_F(CSGShapeUpdateTest, GeometryChangesRebuildInASceneAndWaitOutsideOne)
{
    // The holder is not part of the scene, so this shape has a parent but no scene. Both requests
    // may then only leave the brush dirty.
    TestShape* outside = newShape();
    outside->setParent(probe("holder"));
    outside->requestShapeUpdate();
    outside->notification(QUADRON::CSGShape::GeometryChanged, false);
    EXPECT_EQ(outside->brushBuilds, 0);
    EXPECT_TRUE(outside->isBrushDirty());
    EXPECT_TRUE(outside->getSurfaces().empty());

    TestShape* shape = addShape();
    shape->requestShapeUpdate();
    // No dirty brush: the surfaces are built again from the same brush.
    EXPECT_EQ(shape->brushBuilds, 1);
    shape->nextBrush = boxBrush(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(2, 1, 1));
    shape->notification(QUADRON::CSGShape::GeometryChanged, false);
    EXPECT_EQ(shape->brushBuilds, 2);
    EXPECT_EQ(shape->getBrush(), shape->nextBrush);
    // One collider on entry, one for the request that kept the brush and one for the new brush:
    // the collider follows each update, while the brush is built only twice.
    EXPECT_EQ(shape->colliderBuilds, 3);
}

TEST_F(CSGShapeUpdateTest, ACustomBrushSurvivesEntryAndGeometryChanges)
{
    TestShape* shape = newShape();
    const std::vector<ZEPH::Vector3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shape->buildCustomBrush(triangle, {}, {0});
    // Holding the pointer keeps the custom brush alive, so the final comparison cannot be fooled
    // by a new brush at the same address.
    const std::shared_ptr<QUADRON::CSGBrush> custom = shape->getBrush();
    shape->setParent(scene->getRoot());
    shape->notification(QUADRON::CSGShape::GeometryChanged, false);
    // The change is remembered as a dirty brush but not carried out: the custom brush stays the
    // same object and no surfaces appear.
    EXPECT_TRUE(shape->isBrushDirty());
    EXPECT_EQ(shape->getBrush(), custom);
    EXPECT_EQ(shape->brushBuilds, 0);
    EXPECT_TRUE(shape->getSurfaces().empty());
    // No vertices: the kind's geometry comes back with the next change.
    shape->buildCustomBrush({}, {}, {});
    shape->notification(QUADRON::CSGShape::GeometryChanged, false);
    EXPECT_EQ(shape->brushBuilds, 1);
    EXPECT_NE(shape->getBrush(), custom);
}

TEST_F(CSGShapeUpdateTest, TheClientCollidesAsABoxUntilTheBuildIsFinished)
{
    asynchronousClient();
    TestShape* shape = newShape();
    // Half extents of 1, 0.5 and 0.25 differ on each axis, so a mix-up of axes in the placeholder
    // would show.
    shape->nextBrush = boxBrush(ZEPH::Vector3(-1, -0.5f, -0.25f), ZEPH::Vector3(1, 0.5f, 0.25f));
    shape->setPosition(ZEPH::Vector3(0, 8, 0));
    shape->setParent(scene->getRoot());
    // Unlike in the immediate build, 22 arrives, ahead of 17, and 8 is still absent while the
    // build is in flight.
    EXPECT_EQ(only(shape->codes, {8, 17, 22}), (std::vector<int>{22, 17}));
    EXPECT_TRUE(shape->isBuildInFlight());
    EXPECT_FALSE(shape->isReadyForAutoBatch());
    ASSERT_TRUE(shape->isInPhysicsWorld());
    auto* placeholder = dynamic_cast<btBoxShape*>(shape->getBody()->getCollisionShape());
    ASSERT_NE(placeholder, nullptr);
    // Bullet stores a box shrunk by its collision margin, so the full size has to be read with the
    // margin added back.
    EXPECT_EQ(placeholder->getHalfExtentsWithMargin(), btVector3(1, 0.5f, 0.25f));
    // The user pointer is untyped, so it must hold the address of the Instance base for a cast
    // back to Instance to be valid.
    EXPECT_EQ(placeholder->getUserPointer(), static_cast<QUADRON::Instance*>(shape));
    EXPECT_EQ(placeholder->getUserIndex(), QUADRON::PartShape);
    EXPECT_EQ(shape->colliderBuilds, 0);
    EXPECT_TRUE(shape->getSurfaces().empty());

    // Once this returns, the real collider has replaced the box and the surfaces exist, now with
    // one normal per corner.
    shape->runPendingBuild();
    EXPECT_FALSE(shape->isBuildInFlight());
    EXPECT_EQ(shape->colliderBuilds, 1);
    EXPECT_NE(shape->getBody()->getCollisionShape(), placeholder);
    EXPECT_EQ(shape->getSurfaces().back().normals.size(), 36u);
    EXPECT_TRUE(shape->isReadyForAutoBatch());
}

TEST_F(CSGShapeUpdateTest, ConstraintsFollowTheBodyAcrossTheSwap)
{
    asynchronousClient();
    TestShape* first = addShape(ZEPH::Vector3(0, 5, 0));
    first->runPendingBuild();
    TestShape* second = addShape(ZEPH::Vector3(0, 6, 0));
    second->runPendingBuild();
    // Two colliding parts would merge into one body; a part that does not collide keeps a joint.
    second->setUseCollide(false);
    QUADRON::FixedConstraint* joint = weld(first, second);
    ASSERT_NE(joint->getBulletConstraint(), nullptr);

    // A weak pointer watches the body without keeping it alive. Its expiry shows that the change
    // replaced the whole body, not just the collision shape on it.
    const std::weak_ptr<QUADRON::InstanceRigidBody> oldBody = second->getBody();
    second->notification(QUADRON::CSGShape::GeometryChanged, false);
    ASSERT_TRUE(oldBody.expired());
    ASSERT_NE(joint->getBulletConstraint(), nullptr);
    // A Bullet constraint holds references to its bodies and cannot be pointed at another one, so
    // a new body needs a new constraint. This is checked for the body with the placeholder and
    // again after the finished build.
    EXPECT_EQ(&joint->getBulletConstraint()->getRigidBodyB(), second->getBody().get());
    second->runPendingBuild();
    EXPECT_EQ(&joint->getBulletConstraint()->getRigidBodyB(), second->getBody().get());
    // Exactly one constraint: the joint to the old body must not stay in the world beside its
    // successor.
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
    // The joint still holds: stepping keeps the parts together.
    for (int i = 0; i < 30; ++i)
        dynamics().stepSimulation(1.0f / 60.0f, 0);
    // Thirty steps of 1/60 s make half a second; zero substeps let Bullet advance by just the time
    // given. The parts started at heights 5 and 6, so the gap must stay near 1.
    const btVector3 gap = second->getBody()->getWorldTransform().getOrigin() -
                          first->getBody()->getWorldTransform().getOrigin();
    EXPECT_NEAR(gap.y(), 1.0f, 0.05f);
}

TEST_F(CSGShapeUpdateTest, NavigationTypesJoinTheirGroupsAndKeepTheObstacle)
{
    RecordingNavigationMgr* manager = addNavigationManager();
    // Type 1 joins the general group only and adds no obstacle, even when it moves. Type 2, below,
    // joins the active group and does add one.
    TestShape* passive = newShape();
    passive->setPartNavMeshType(1);
    passive->setParent(scene->getRoot());
    EXPECT_TRUE(passive->isInGroup("NavigationObj"));
    EXPECT_FALSE(passive->isInGroup("NavigationActiveObj"));
    passive->setPosition(ZEPH::Vector3(3, 0, 0));
    EXPECT_TRUE(manager->added.empty());

    TestShape* active = newShape();
    active->setPartNavMeshType(2);
    // Position and rotation are set before entry, so the first obstacle must already carry both.
    active->setPosition(ZEPH::Vector3(0, 1, 0));
    active->setRotation(ZEPH::Vector3(0, 90, 0));
    active->setParent(scene->getRoot());
    EXPECT_TRUE(active->isInGroup("NavigationActiveObj"));
    ASSERT_FALSE(manager->added.empty());
    // The part's rotation is in degrees and the obstacle's angle in radians: 90 * 0.017453292 is
    // about 1.5708.
    EXPECT_NEAR(manager->added.back().angle, 90 * 0.017453292f, 1e-6f);
    EXPECT_EQ(manager->added.back().centre, ZEPH::Vector3(0, 1, 0));
    const std::int32_t entered = active->getNavObstacleId();
    EXPECT_NE(entered, 0);

    active->setPosition(ZEPH::Vector3(4, 1, 0));
    // The new obstacle names the one it replaces, so a moved part does not leave its old obstacle
    // behind.
    EXPECT_EQ(manager->added.back().replaced, entered);
    EXPECT_EQ(manager->added.back().centre, ZEPH::Vector3(4, 1, 0));
    // A scale or geometry change may add more than one obstacle on its way, so the test asks only
    // for growth and judges the last entry. Scale 2 gives half extents of 1.
    const std::size_t beforeScale = manager->added.size();
    active->setScale(ZEPH::Vector3(2, 2, 2));
    EXPECT_GT(manager->added.size(), beforeScale);
    EXPECT_NE(manager->added.back().replaced, 0);
    EXPECT_EQ(manager->added.back().halfExtents, ZEPH::Vector3(1, 1, 1));
    const std::size_t beforeChange = manager->added.size();
    active->notification(QUADRON::CSGShape::GeometryChanged, false);
    EXPECT_GT(manager->added.size(), beforeChange);

    // Read before the shape leaves, because leaving resets the id to 0. The removed list then
    // holds this id alone, so earlier replacements did not pass through it.
    const std::int32_t last = active->getNavObstacleId();
    active->setParent(nullptr);
    EXPECT_EQ(manager->removed, (std::vector<std::int32_t>{last}));
    EXPECT_EQ(active->getNavObstacleId(), 0);
    EXPECT_FALSE(active->isInPhysicsWorld());
}

TEST_F(CSGShapeUpdateTest, WithoutANavigationManagerTheObstacleIdStays)
{
    TestShape* active = newShape();
    active->setPartNavMeshType(2);
    active->setParent(scene->getRoot());
    EXPECT_EQ(active->getNavObstacleId(), 0);
    // The plain manager has no navigation mesh yet and refuses obstacles.
    auto* plain = make<QUADRON::NavigationMgr>();
    plain->setParent(scene->getRoot());
    std::int32_t id = 0;
    EXPECT_FALSE(plain->addObstacle(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1), 0.0f, id));
    // Refusing obstacles does not keep the plain manager out of its group.
    EXPECT_EQ(scene->getNodesInGroup("NavigationManager").size(), 1u);
}
}
}
