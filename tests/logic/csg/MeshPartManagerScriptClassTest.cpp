/*
 * Checks, through Lua scripts, how the mesh-part manager's singleton exports collision records
 * into a caller's table and imports them from an array of tables. The fixture makes the singleton
 * for each test, and the runs within a test share one Lua state and one manager, so later steps
 * build on earlier ones.
 */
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

// A query of an unknown name answers empty tables and keeps nothing, so a record given later for
// that name is taken; the first record of a name stays.
TEST_F(MeshPartManagerScriptClass, AnUnknownNameReadsEmptyAndALaterRecordOfItIsTaken)
{
    QUADRON::MeshPartManager* manager = QUADRON::MeshPartManager::Instance();
    // While the manager holds no record the call leaves t as it was, so t.surface stays nil. Once
    // 'cube' exists below, an unknown name gets empty arrays and a zero box instead.
    EXPECT_EQ(run("local t = {} MeshPartManager.Instance():getCollisionInfoAsTable(t, 'none') return tostring(t.surface)"),
              "nil");
    EXPECT_FALSE(manager->hasCollisionInfos());

    EXPECT_EQ(run(R"(
        function record(name, x) return {meshPartName = name, surface = {vertices = {{x = x, y = 0, z = 0}},
            indices = {0}}, boxInfo = {boxVMax = {x = x, y = 1, z = 1}, boxVMin = {x = 0, y = 0, z = 0}}} end
        local m = MeshPartManager.Instance()
        m:loadLocalMeshPartData({record('cube', 1), record('cube', 2)})
        local t = {}
        m:getCollisionInfoAsTable(t, 'cube')
        local u = {}
        m:getCollisionInfoAsTable(u, 'unknown')
        local max, min = u.boxInfo.boxVMax, u.boxInfo.boxVMin
        return string.format('%g %g %d %d %g %g %g %g %g %g %s', t.surface.vertices[1].x, t.boxInfo.boxVMax.x,
            #u.surface.vertices, #u.surface.indices, max.x, max.y, max.z, min.x, min.y, min.z, tostring(u.meshPartName)))"),
              "1 1 0 0 0 0 0 0 0 0 nil");
    // Uses the Lua global function record from the run above. The earlier look-up of 'unknown'
    // must not block this import, so x = 3 comes back.
    EXPECT_EQ(run(R"(
        local m = MeshPartManager.Instance()
        m:loadLocalMeshPartData({record('unknown', 3)})
        local u = {}
        m:getCollisionInfoAsTable(u, 'unknown')
        return string.format('%d %g %g', #u.surface.vertices, u.surface.vertices[1].x, u.boxInfo.boxVMax.x))"),
              "1 3 3");
    EXPECT_TRUE(manager->getCollisionInfo("unknown").loaded);
}
}
