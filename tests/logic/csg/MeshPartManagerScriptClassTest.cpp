#include "logic/csg/MeshPartManager.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

namespace
{
class MeshPartManagerScriptClass : public EngineLogicScriptFixture
{
protected:
    void SetUp() override
    {
        EngineLogicScriptFixture::SetUp();
        ZEPH::Singleton<QUADRON::MeshPartManager>::create(ZEPH::String());
    }
    void TearDown() override { ZEPH::Singleton<QUADRON::MeshPartManager>::destroy(); }
};

TEST_F(MeshPartManagerScriptClass, AnUnknownNameIsCachedEmptyAndTheFirstRecordOfANameStays)
{
    QUADRON::MeshPartManager* manager = QUADRON::MeshPartManager::Instance();
    EXPECT_EQ(run("local t = {} MeshPartManager.Instance():getCollisionInfoAsTable(t, 'none') return tostring(t.surface)"),
              "nil");
    EXPECT_FALSE(manager->hasCollisionInfos());

    EXPECT_EQ(run(R"(
        local function record(x) return {meshPartName = 'cube', surface = {vertices = {{x = x, y = 0, z = 0}},
            indices = {0}}, boxInfo = {boxVMax = {x = x, y = 1, z = 1}, boxVMin = {x = 0, y = 0, z = 0}}} end
        local m = MeshPartManager.Instance()
        m:loadLocalMeshPartData({record(1), record(2)})
        local t = {}
        m:getCollisionInfoAsTable(t, 'cube')
        local u = {}
        m:getCollisionInfoAsTable(u, 'unknown')
        local max, min = u.boxInfo.boxVMax, u.boxInfo.boxVMin
        return string.format('%g %g %d %d %g %g %g %g %g %g %s', t.surface.vertices[1].x, t.boxInfo.boxVMax.x,
            #u.surface.vertices, #u.surface.indices, max.x, max.y, max.z, min.x, min.y, min.z, tostring(u.meshPartName)))"),
              "1 1 0 0 0 0 0 0 0 0 nil");
    // The unknown name stays in the cache, empty: a later record of it is not taken.
    QUADRON::CollisionInfo later;
    later.vertices.push_back(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    later.indices.push_back(0);
    manager->addLocalCollisionInfo("unknown", later);
    const QUADRON::CollisionInfo& unknown = manager->findOrAddCollisionInfo("unknown");
    EXPECT_TRUE(unknown.vertices.empty());
    EXPECT_TRUE(unknown.indices.empty());
}
}
