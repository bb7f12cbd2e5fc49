/*
 * Tests which Bullet shape a part gets for each collision fidelity, and how convex hulls computed
 * in the background replace a temporary box. The fixture installs a factory that hands out fake
 * decompositions and a sink that collects deferred signals. A test fills in the hulls, runs the
 * completion on a real thread, and then delivers the queued signal itself, so it can look at the
 * state before and after the hand-over. Finished hulls go into a cache shared by the whole process
 * and keyed by string, which is why it is reset around each test.
 */
#include "logic/csg/PartCollisionCache.h"
#include "logic/instance/Signal.h"
#include "logic/physics/ShapeManagingCompoundShape.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <thread>

namespace CSGShapeTest
{
namespace
{
using QUADRON::CollisionFidelity;

// A shape whose collision follows collisionFidelity, as the part operation's does.
class FidelityShape : public TestShape
{
public:
    // The world box as last computed, which the box and the sphere are taken from.
    void setLastWorldBox(const ZEPH::Box& box) { m_aabb = box; }

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override { shape = createShapeByFidelity(); }
};

// A decomposition whose completion the test runs, on a thread of its own as the layer's worker.
class FakeDecomposition : public Platform::ConvexDecomposition
{
public:
    // Only records the request and reports success; no work begins. The mesh pointers are not
    // kept, just the triangle count, the parameters and the completion for the test to run later.
    bool start(const float*, std::uint32_t, const std::uint32_t*, std::uint32_t triangleCount,
               const Platform::DecompositionParameters& given, Completion done) override
    {
        triangles = triangleCount;
        parameters = given;
        completion = std::move(done);
        return true;
    }
    std::uint32_t hullCount() const override { return static_cast<std::uint32_t>(hulls.size()); }
    Platform::DecompositionHull hull(std::uint32_t index) const override { return hulls[index]; }
    void cancel() override { cancelled = true; }

    // Call it after start, which stores the completion. The join means the completion has returned
    // before the test goes on, so the results do not depend on timing.
    void completeOnWorker()
    {
        std::thread worker([this] { completion(*this); });
        worker.join();
    }

    // Filled by the test between start and completion; left empty, it stands for a run that found
    // no hull.
    std::vector<Platform::DecompositionHull> hulls;
    std::uint32_t triangles = 0;
    Platform::DecompositionParameters parameters;
    Completion completion;
    bool cancelled = false;
};

// A tetrahedron of corners (0,0,0), (1,0,0), (0,1,0), (0,0,1), volume 1/6.
Platform::DecompositionHull tetrahedron()
{
    Platform::DecompositionHull hull;
    // Four points of three coordinates, then four triangles of three indices into them.
    hull.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    hull.triangles = {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3};
    hull.volume = 1.0 / 6.0;
    hull.centre = {0.25, 0.25, 0.25};
    return hull;
}

class CSGShapeCollisionTest : public ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        QUADRON::PartCollisionCache::reset();
        // The factory and the sink below capture this fixture, so TearDown must remove both before
        // it is destroyed. The started list shares ownership, which keeps a run usable after its
        // shape has let go of it.
        Platform::ConvexDecomposition::setFactory([this] {
            auto made = std::make_shared<FakeDecomposition>();
            started.push_back(made);
            return made;
        });
        QUADRON::Instance::setDeferredSignalSink(
            [this](std::int64_t runtimeId, std::int32_t signalId, const QUADRON::Variant* const* args, std::int32_t) {
                // Copies the first argument, since the entry outlives the call. This runs on the
                // worker thread during a completion; the vector needs no lock because
                // completeOnWorker joins that thread before the test reads it.
                queued.push_back({runtimeId, signalId, *args[0]});
            });
    }

    void TearDown() override
    {
        QUADRON::Instance::setDeferredSignalSink(nullptr);
        Platform::ConvexDecomposition::setFactory(nullptr);
        ShapeFixture::TearDown();
        QUADRON::PartCollisionCache::reset();
    }

    FidelityShape* addFidelityShape(CollisionFidelity fidelity)
    {
        FidelityShape* shape = make<FidelityShape>();
        shape->setCollisionFidelity(fidelity);
        shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
        shape->setPosition(ZEPH::Vector3(0, 5, 0));
        // Parenting comes last, so the shape enters the scene with its fidelity, owner and
        // position already set. With Decomposition, this is enough to start a run.
        shape->setParent(scene->getRoot());
        return shape;
    }

    // Delivers the queued "on_vacd_ready" entries, as the next tick would.
    void deliverQueued()
    {
        // The queue is taken out before dispatching, so a signal queued by a handler waits for the
        // next delivery instead of changing the vector during the loop. The clear is needed
        // because a moved-from vector has no guaranteed content.
        const auto pending = std::move(queued);
        queued.clear();
        for (const Queued& entry : pending)
        {
            if (entry.signalId != QUADRON::Signals::on_vacd_ready.getId())
                continue;
            const QUADRON::Variant none = QUADRON::Variant::none();
            // The sink kept only the first argument; the other four are filled with none to make
            // up the five passed on.
            const QUADRON::Variant* const args[5] = {&entry.first, &none, &none, &none, &none};
            QUADRON::Instance::dispatchDeferredSignal(entry.runtimeId, entry.signalId, args, 5);
        }
    }

    static const QUADRON::ShapeManagingCompoundShape* compoundOf(QUADRON::BasePart* part)
    {
        // Gives null when the body's shape is of another type, which tests must check before using
        // it. The part must already have a body.
        return dynamic_cast<const QUADRON::ShapeManagingCompoundShape*>(part->getBody()->getCollisionShape());
    }

    struct Queued
    {
        std::int64_t runtimeId;
        std::int32_t signalId;
        QUADRON::Variant first;
    };
    std::vector<std::shared_ptr<FakeDecomposition>> started;
    std::vector<Queued> queued;
};

TEST_F(CSGShapeCollisionTest, FidelityChoosesTheShape)
{
    struct Case
    {
        CollisionFidelity fidelity;
        bool anchored;
        int type; // -1: no shape
    };
    // Default depends on the anchor: a triangle mesh for an anchored part, a compound for a moving
    // one. The value 7 names no fidelity here and falls back to the box, while None gives no shape
    // at all.
    const Case cases[] = {
        {CollisionFidelity::Default, true, TRIANGLE_MESH_SHAPE_PROXYTYPE},
        {CollisionFidelity::Default, false, COMPOUND_SHAPE_PROXYTYPE},
        {CollisionFidelity::Box, false, BOX_SHAPE_PROXYTYPE},
        {CollisionFidelity::Empty, false, EMPTY_SHAPE_PROXYTYPE},
        {CollisionFidelity::Decomposition, true, COMPOUND_SHAPE_PROXYTYPE},
        {CollisionFidelity::None, false, -1},
        {CollisionFidelity::Sphere, false, SPHERE_SHAPE_PROXYTYPE},
        {static_cast<CollisionFidelity>(7), false, BOX_SHAPE_PROXYTYPE},
    };
    for (const Case& c : cases)
    {
        FidelityShape* shape = addFidelityShape(CollisionFidelity::Box);
        shape->setUseAnchor(c.anchored);
        shape->setPosition(ZEPH::Vector3(0, 0, 0));
        // Half extents of 1, 2 and 3 differ on each axis, so a box with swapped axes fails. The
        // expected sphere radius of 2 is neither the largest nor the smallest of them.
        shape->setLastWorldBox(ZEPH::Box(ZEPH::Vector3(-1, -2, -3), ZEPH::Vector3(1, 2, 3)));
        shape->setCollisionFidelity(c.fidelity);
        const std::shared_ptr<btCollisionShape> made = shape->createShapeByFidelity();
        SCOPED_TRACE(static_cast<int>(c.fidelity));
        EXPECT_EQ(made ? made->getShapeType() : -1, c.type);
        if (c.type == BOX_SHAPE_PROXYTYPE)
        {
            const btVector3 half = static_cast<btBoxShape*>(made.get())->getHalfExtentsWithMargin();
            EXPECT_NEAR(half.x(), 1.0f, 1e-4f);
            EXPECT_NEAR(half.y(), 2.0f, 1e-4f);
            EXPECT_NEAR(half.z(), 3.0f, 1e-4f);
        }
        if (c.type == SPHERE_SHAPE_PROXYTYPE)
        {
            EXPECT_NEAR(static_cast<btSphereShape*>(made.get())->getRadius(), 2.0f, 1e-4f);
        }
        if (c.type == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        {
            EXPECT_TRUE(shape->isPreciseCollision());
        }
    }
}

TEST_F(CSGShapeCollisionTest, AnEmptySurfaceGivesAnEmptyShapeForEveryFidelity)
{
    FidelityShape* shape = make<FidelityShape>();
    shape->nextBrush = QUADRON::CSGBrush::create();
    shape->setParent(scene->getRoot());
    // None would otherwise give a null pointer, so getting an empty shape shows that the missing
    // surface is dealt with before the fidelity.
    shape->setCollisionFidelity(CollisionFidelity::None);
    const std::shared_ptr<btCollisionShape> made = shape->createShapeByFidelity();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getShapeType(), EMPTY_SHAPE_PROXYTYPE);
}

TEST_F(CSGShapeCollisionTest, TheHullsAreInstalledOnTheMainThreadAndServeTheNextShapeOfTheKey)
{
    FidelityShape* shape = make<FidelityShape>();
    shape->setInstanceID(12345);
    shape->setCollisionFidelity(CollisionFidelity::Decomposition);
    shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
    shape->setParent(scene->getRoot());
    ASSERT_EQ(started.size(), 1u);
    // No key was set, so the instance ID serves as the key, in decimal text.
    EXPECT_EQ(shape->getCollisionUniqueKey(), "12345");
    // While the hulls are pending the part is kinematic and collides as a compound holding a
    // single box.
    EXPECT_TRUE(shape->isKinematic());
    const QUADRON::ShapeManagingCompoundShape* placeholder = compoundOf(shape);
    ASSERT_NE(placeholder, nullptr);
    ASSERT_EQ(placeholder->getNumChildShapes(), 1);
    EXPECT_EQ(placeholder->getChildShape(0)->getShapeType(), BOX_SHAPE_PROXYTYPE);

    started[0]->hulls = {tetrahedron(), tetrahedron()};
    started[0]->completeOnWorker();
    // The worker only queued: nothing of the shape or the cache changed yet.
    EXPECT_EQ(compoundOf(shape), placeholder);
    EXPECT_TRUE(shape->isKinematic());
    EXPECT_TRUE(QUADRON::PartCollisionCache::get().getHullShapeData("12345").hulls.empty());
    ASSERT_EQ(queued.size(), 1u);

    deliverQueued();
    const QUADRON::ShapeManagingCompoundShape* hulls = compoundOf(shape);
    ASSERT_NE(hulls, nullptr);
    // One child for each hull. Their volumes add up, 1/6 + 1/6 = 1/3, and the part stops being
    // kinematic now that its real shape is in place.
    EXPECT_EQ(hulls->getNumChildShapes(), 2);
    EXPECT_EQ(hulls->getChildShape(0)->getShapeType(), CONVEX_HULL_SHAPE_PROXYTYPE);
    EXPECT_FALSE(shape->isKinematic());
    EXPECT_TRUE(shape->isPreciseCollision());
    EXPECT_NEAR(shape->getDecomposedVolume(), 1.0f / 3.0f, 1e-5f);
    EXPECT_EQ(QUADRON::PartCollisionCache::get().getHullShapeData("12345").hulls.size(), 2u);

    // A second part with the same key takes the hulls from the cache: no new run starts, and it is
    // not left kinematic.
    FidelityShape* twin = make<FidelityShape>();
    twin->setCollisionUniqueKey("12345");
    twin->setCollisionFidelity(CollisionFidelity::Decomposition);
    twin->setNetworkOwner(QUADRON::BasePart::NoOwner);
    twin->setParent(scene->getRoot());
    EXPECT_EQ(started.size(), 1u);
    ASSERT_NE(compoundOf(twin), nullptr);
    EXPECT_EQ(compoundOf(twin)->getNumChildShapes(), 2);
    EXPECT_FALSE(twin->isKinematic());
}

TEST_F(CSGShapeCollisionTest, AStaleCompletionIsDroppedAndNoHullKeepsTheBox)
{
    FidelityShape* shape = addFidelityShape(CollisionFidelity::Decomposition);
    ASSERT_EQ(started.size(), 1u);
    // Asking for the shape again starts a second run and cancels the first, whose completion may
    // still arrive.
    shape->setBodyShape(shape->createShapeByFidelity());
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[0]->cancelled);
    const QUADRON::ShapeManagingCompoundShape* placeholder = compoundOf(shape);

    // The late run does bring a hull, yet it must change nothing: the part keeps its placeholder
    // and stays kinematic, as it is still waiting for the second run.
    started[0]->hulls = {tetrahedron()};
    started[0]->completeOnWorker();
    deliverQueued();
    EXPECT_EQ(compoundOf(shape), placeholder);
    EXPECT_TRUE(shape->isKinematic());

    // The current run finishes without hulls. The box then stays as the final shape, the part is
    // released from being kinematic, and no further run is started.
    started[1]->completeOnWorker();
    deliverQueued();
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(compoundOf(shape), placeholder);
    EXPECT_FALSE(shape->isKinematic());
    EXPECT_TRUE(queued.empty());
}

TEST_F(CSGShapeCollisionTest, AShapeDestroyedMidRunDropsItsCompletion)
{
    FidelityShape* shape = addFidelityShape(CollisionFidelity::Decomposition);
    ASSERT_EQ(started.size(), 1u);
    shape->destroy();
    // The shape pointer must not be used from here on. The completion still runs, because the test
    // holds the decomposition, and delivering its signal to the removed part must do no harm.
    sceneManager.processRemoveList();
    started[0]->hulls = {tetrahedron()};
    started[0]->completeOnWorker();
    deliverQueued();
    EXPECT_TRUE(started[0]->cancelled);
}

TEST(CSGShapeDecomposition, RepeatedHullPointsAreKeptOnce)
{
    FakeDecomposition finished;
    finished.hulls = {tetrahedron()};
    const QUADRON::HullShapeData record =
        QUADRON::CSGShape::collectDecomposition(finished, ZEPH::Vector3(0, 0, 0));
    ASSERT_EQ(record.hulls.size(), 1u);
    // The triangles name twelve corners, but these refer to four points, and each point is stored
    // once.
    EXPECT_EQ(record.hulls[0].size(), 4u);
    EXPECT_EQ(record.centre, ZEPH::Vector3(0.25f, 0.25f, 0.25f));

    FakeDecomposition none;
    // The second argument is subtracted from the centre. Without hulls the centre counts as zero,
    // so (1, 2, 3) gives (-1, -2, -3).
    EXPECT_EQ(QUADRON::CSGShape::collectDecomposition(none, ZEPH::Vector3(1, 2, 3)).centre, ZEPH::Vector3(-1, -2, -3));
}

TEST_F(CSGShapeCollisionTest, DenseMeshesWithASubtractingChildGetAFinerResolution)
{
    struct Case
    {
        float side;
        std::uint32_t resolution;
        std::uint32_t planeDownsampling;
    };
    // The same 5000 triangles are spread over a volume of 10 * 10 * 10 = 1000 in the first case
    // and 10000 in the second, so 5 against 0.5 per unit, and only the denser one gets the finer
    // settings. The third has no triangles and no volume, and must end at the coarse settings
    // despite the zero divisor.
    for (const Case& c : {Case{10.0f, 500000u, 5u}, Case{std::cbrt(10000.0f), 100000u, 4u}, Case{0.0f, 100000u, 4u}})
    {
        FidelityShape* shape = addFidelityShape(CollisionFidelity::Box);
        shape->setScale(ZEPH::Vector3(c.side, c.side, c.side));
        // Brings the box up to date with the new scale before the parameters are asked for.
        shape->recalculateAABB();
        TestShape* hole = make<TestShape>();
        hole->setBooleanOperation(QUADRON::Subtraction);
        hole->setParent(shape);
        const Platform::DecompositionParameters parameters = shape->decompositionParameters(c.side > 0 ? 5000 : 0);
        EXPECT_EQ(parameters.resolution, c.resolution) << c.side;
        EXPECT_EQ(parameters.planeDownsampling, c.planeDownsampling) << c.side;
    }
}
}
}
