#pragma once

#include "logic/csg/CSGShape.h"
#include "logic/navigation/NavigationMgr.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CSGShapeTest
{
// The client's world flag, which only the client world's constructor sets.
struct ClientWorldFlag : QUADRON::World
{
    static void set(QUADRON::World& world, bool client) { world.*(&ClientWorldFlag::m_bClient) = client; }
};

// A closed box of 12 faces, all of colour value 0, corners clockwise seen from outside.
inline std::shared_ptr<QUADRON::CSGBrush> boxBrush(const ZEPH::Vector3& min, const ZEPH::Vector3& max)
{
    const ZEPH::Vector3 c[8] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z},
                                {min.x, max.y, min.z}, {min.x, min.y, max.z}, {max.x, min.y, max.z},
                                {max.x, max.y, max.z}, {min.x, max.y, max.z}};
    // Counter-clockwise from outside, then swapped into the brush's clockwise order.
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<ZEPH::Vector3> vertices;
    for (const auto& q : quads)
    {
        vertices.insert(vertices.end(), {c[q[0]], c[q[2]], c[q[1]], c[q[0]], c[q[3]], c[q[2]]});
    }
    auto brush = QUADRON::CSGBrush::create();
    brush->build(vertices, {}, std::vector<std::int32_t>(vertices.size() / 3, 0), {}, {}, {});
    return brush;
}

// A shape kind whose brush the test gives (a unit box by default) and whose collision shape is
// a box. It records its notifications, its brush builds and its collider builds; with
// asynchronousBuilds it answers 22 as the client does: buildSurfaces on a thread, then
// finishShapeBuild on the main thread when the test calls runPendingBuild.
class TestShape : public QUADRON::CSGShape
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }

    void notification(std::int32_t code, bool reversed) override
    {
        codes.push_back(code);
        if (code == SurfaceBuildRequested)
            ++pendingBuilds;
        CSGShape::notification(code, reversed);
    }

    void buildBrush(std::shared_ptr<QUADRON::CSGBrush>& brush) override
    {
        ++brushBuilds;
        brush = nextBrush != nullptr ? nextBrush : boxBrush(ZEPH::Vector3(-0.5f, -0.5f, -0.5f),
                                                           ZEPH::Vector3(0.5f, 0.5f, 0.5f));
    }
    ZEPH::Box getMeshBounds() override { return getBrush() != nullptr ? getBrush()->aabb : ZEPH::Box(); }
    ZEPH::Box getLocalBounds() override
    {
        return ZEPH::Box(ZEPH::Vector3(-0.5f, -0.5f, -0.5f), ZEPH::Vector3(0.5f, 0.5f, 0.5f));
    }

    // The outstanding build of notification 22: surfaces on a worker, the end on this thread.
    void runPendingBuild()
    {
        std::thread worker([this] { buildSurfaces(); });
        worker.join();
        finishShapeBuild();
        --pendingBuilds;
    }

    std::vector<int> codes;
    int brushBuilds = 0;
    int colliderBuilds = 0;
    int pendingBuilds = 0;
    std::shared_ptr<QUADRON::CSGBrush> nextBrush;

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        ++colliderBuilds;
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

// A navigation manager that records the obstacles it is given and numbers them from 1.
class RecordingNavigationMgr : public QUADRON::NavigationMgr
{
public:
    struct Added
    {
        ZEPH::Vector3 centre;
        ZEPH::Vector3 halfExtents;
        float angle;
        std::int32_t replaced;
    };

    bool addObstacle(const ZEPH::Vector3& centre, const ZEPH::Vector3& halfExtents, float angle,
                     std::int32_t& obstacleId) override
    {
        added.push_back({centre, halfExtents, angle, obstacleId});
        obstacleId = ++lastId;
        return true;
    }
    void removeObstacle(std::int32_t obstacleId) override { removed.push_back(obstacleId); }

    std::vector<Added> added;
    std::vector<std::int32_t> removed;
    std::int32_t lastId = 0;
};

// A world with a map and its scene, in which CSG shapes are made; clientWorld makes the world
// the client's.
class ShapeFixture : public PartTest::PartFixture
{
protected:
    void SetUp() override
    {
        QUADRON::CSGShape::registerClass();
        PartFixture::SetUp();
    }

    void TearDown() override
    {
        ClientWorldFlag::set(*world, false);
        PartFixture::TearDown();
    }

    void clientWorld() { ClientWorldFlag::set(*world, true); }

    // A shape not yet in the scene, its value store still empty.
    TestShape* newShape() { return make<TestShape>(); }

    // A shape at the position, entered into the scene. It has no owner, as new parts of the
    // client's world, which marks its value store.
    TestShape* addShape(const ZEPH::Vector3& position = ZEPH::Vector3(0, 5, 0))
    {
        TestShape* shape = newShape();
        shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
        shape->setPosition(position);
        shape->setParent(scene->getRoot());
        return shape;
    }
};
}
