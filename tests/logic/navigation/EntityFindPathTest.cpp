#include "logic/navigation/NavigationMgr.h"
#include "logic/nodes/Folder.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using QUADRON::NavigationMgr;
using ZEPH::Vector3;

// An entity on the map of a scene with a walkable floor from -10 to 10 on X and Z.
class EntityFindPath : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        NavigationMgr::registerClass();
        QUADRON::Folder::registerClass();
        QUADRON::registerEntityScriptClass();
        ShapeFixture::SetUp();
        CSGShapeTest::TestShape* floor = newShape();
        floor->nextBrush = CSGShapeTest::boxBrush(Vector3(-10, -0.5f, -10), Vector3(10, 0, 10));
        floor->setPartNavMeshType(1);
        floor->setPosition(Vector3(0, 0, 0));
        floor->setParent(scene->getRoot());
        entity = new ObjectTestKinds::TestEntity(world.get(), 1);
        map->joinObject(entity);
    }

    void TearDown() override
    {
        map->leaveObject(entity);
        ShapeFixture::TearDown();
    }

    ObjectTestKinds::TestEntity* entity = nullptr;
};

TEST_F(EntityFindPath, TheFirstNodeOfTheGroupAnswersWhenItIsANavigationManager)
{
    const Vector3 from(0, 0, 0), to(2, 0, 0);
    EXPECT_TRUE(entity->findPath(from, to).empty()); // no manager in the scene

    auto* folder = make<QUADRON::Folder>();
    folder->setParent(scene->getRoot());
    folder->addToGroup(NavigationMgr::groupName(), false);
    auto* manager = make<NavigationMgr>();
    manager->setParent(scene->getRoot());
    EXPECT_TRUE(entity->findPath(from, to).empty()); // the group's first node is no manager

    folder->removeFromGroup(NavigationMgr::groupName());
    std::vector<Vector3> expected;
    ASSERT_TRUE(manager->getSmoothPath(from, to, expected, 0.5f, 0.1f));
    const std::vector<Vector3> path = entity->findPath(from, to);
    ASSERT_EQ(path.size(), expected.size());
    ASSERT_EQ(path.size(), 5u);
    for (std::size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(path[i], expected[i]) << i;
    EXPECT_TRUE(entity->findPath(from, Vector3(40, 0, 0)).empty()); // off the mesh
}
}
