#pragma once

#include "logic/world/Object.h"
#include "logic/world/PathFind2D.h"
#include "logic/world/TileMapImpl.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

namespace PathFindTest
{
using PosT = QUADRON::TileMap2d::PosT;

// Steps between two tiles on the hexagonal grid of the direction offsets.
inline int hexDistance(PosT a, PosT b)
{
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    return (std::abs(dx) + std::abs(dy) + std::abs(dx + dy)) / 2;
}

// The relative tiles that a map holds free, by their place relative to its start tile.
inline std::set<std::pair<int, int>> freeTilesAround(const QUADRON::TileMap2d& map, PosT startTile)
{
    std::set<std::pair<int, int>> tiles;
    for (int y = 0; y < map.getHeight(); ++y)
        for (int x = 0; x < map.getWidth(); ++x)
            if (map.getTiles()[y * map.getWidth() + x] == 0)
                tiles.insert({x - startTile.x, y - startTile.y});
    return tiles;
}

// An object whose collider is a box body in the map's physics world.
class BoxObject : public QUADRON::Object
{
public:
    BoxObject(QUADRON::World* world, std::int32_t id, btCollisionObject* body) : Object(nullptr, world, id), m_pBody(body) {}

    btCollisionObject* getCollisionObject() const override { return m_pBody; }
    ZEPH::Box getBoundingBox() override
    {
        if (m_pBody == nullptr)
            return ZEPH::Box();
        btVector3 min;
        btVector3 max;
        m_pBody->getCollisionShape()->getAabb(m_pBody->getWorldTransform(), min, max);
        return ZEPH::Box(ZEPH::Vector3(min.x(), min.y(), min.z()), ZEPH::Vector3(max.x(), max.y(), max.z()));
    }

private:
    btCollisionObject* m_pBody;
};

// A map with its physics world, a path finder over it, and the log captured.
class PathFindFixture : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        LogCapture::install();
    }

    QUADRON::PathFind2D& finder() { return *map->get2dPathFinder(); }

    // A static box of the half extents centred at the point, group 1.
    btRigidBody* staticBox(const btVector3& centre, const btVector3& halfExtents)
    {
        return body(0, centre, box(halfExtents));
    }

    // A flat floor whose top is at y = 0, wide enough for any flood of the tests.
    void flatFloor(float halfSide = 400.0f) { staticBox(btVector3(0, -1, 0), btVector3(halfSide, 1, halfSide)); }
};
}
