// The texts a script keeps on parts and nodes (mesh, material and effect paths, keys), through
// their setters and their declared properties, charged to its state as their names are.
#include "logic/csg/Decal.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/csg/Part.h"
#include "logic/nodes/ActorNode.h"
#include "logic/nodes/AudioNode.h"
#include "logic/nodes/EffectPart.h"
#include "logic/nodes/PartOperation.h"
#include "tests/logic/instance/ScriptMadeInstanceChecks.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ScriptKeptTexts : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        QUADRON::Part::registerClass();
        QUADRON::MeshPart::registerClass();
        QUADRON::Decal::registerClass();
        QUADRON::EffectPart::registerClass();
        QUADRON::AudioNode::registerClass();
        QUADRON::ActorNode::registerClass();
        QUADRON::PartOperation::registerClass();
        MovableFixture::SetUp();
    }
};
}

// One large text on each of many instances stops at the limit with Lua's own message (a setter
// raises it, a property write answers false), one instance written again and again holds only its
// last text, and once the instances go their charge goes with them.
TEST_F(ScriptKeptTexts, TextsAScriptKeepsOnPartsAndNodesAreChargedToItsState)
{
    struct Case
    {
        const char* className;
        const char* write; // a Lua function (instance, text) that raises or answers false when refused
    };
    const Case cases[] = {
        {"MeshPart", "function(o, s) o:setMesh(s) end"},
        {"MeshPart", "function(o, s) assert(o:setProperty('mesh', s)) end"},
        {"Part", "function(o, s) o:setMaterialPath(s) end"},
        {"Part", "function(o, s) assert(o:setPropertyByLuaTable({'materialTexture', s}, false)) end"},
        {"Part", "function(o, s) o:setCollisionUniqueKey(s) end"},
        {"Decal", "function(o, s) o:setTexture(s) end"},
        {"Decal", "function(o, s) assert(o:setProperty('decalTexture', s)) end"},
        {"EffectPart", "function(o, s) o:setEffect(s) end"},
        {"EffectPart", "function(o, s) assert(o:setProperty('effectFilePath', s)) end"},
        {"AudioNode", "function(o, s) assert(o:setProperty('audioFilePath', s)) end"},
        {"ActorNode", "function(o, s) assert(o:setProperty('actorTemplate', s)) end"},
        {"PartOperation", "function(o, s) assert(o:setProperty('mergeShapesDataKey', s)) end"},
    };
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + ": " + c.write);
        lua_gc(L, LUA_GCCOLLECT, 0);
        const std::size_t chargedBefore = bounds.nativeBytesInUse();
        ASSERT_EQ(TestSupport::runLua(L, std::string("write = ") + c.write + " kept = {} for i = 1, 20 do kept[i] = "
                                             "Instance.Create('" + c.className + "') end"),
                  "");
        InstanceTest::expectKeptTextsCharged(L, true);
        ASSERT_EQ(TestSupport::runLua(L, "for _, made in ipairs(kept) do made:destroy() end kept = nil"), "");
        sceneManager.processRemoveList();
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    }
}

// The collision records a script's local data makes in the mesh part manager are charged to its
// state while the manager keeps them: a kept loop over new names stops at the limit with Lua's own
// message, and the charges go with the manager. Its queries of new names keep nothing.
TEST_F(ScriptKeptTexts, MeshRecordsAScriptMakesAreChargedToItsState)
{
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    QUADRON::MeshPartManager::replace(ZEPH::String());
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    // A first record, so that queries of unknown names answer as the manager does.
    ASSERT_EQ(TestSupport::runLua(L, "MeshPartManager.Instance():loadLocalMeshPartData({{meshPartName = 'cube', "
                                     "surface = {vertices = {}, indices = {}}, boxInfo = {boxVMax = "
                                     "{x = 1, y = 1, z = 1}, boxVMin = {x = 0, y = 0, z = 0}}}})"),
              "");
    const std::size_t chargedWithCube = bounds.nativeBytesInUse();
    EXPECT_GT(chargedWithCube, chargedBefore);
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "local m, s = MeshPartManager.Instance(), ('x'):rep(10000) "
                                           "for i = 1, 1000 do m:getCollisionInfoAsTable({}, s .. i) end"),
              "");
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedWithCube) << "queries of new names keep nothing";
    EXPECT_EQ(TestSupport::runLuaInCall(
                  L, "local m, v = MeshPartManager.Instance(), {} for i = 1, 3000 do v[i] = {x = i, y = 0, z = 0} end "
                     "for i = 1, 1000 do m:loadLocalMeshPartData({{meshPartName = 'm' .. i, surface = {vertices = v, "
                     "indices = {0}}, boxInfo = {boxVMax = {x = 1, y = 1, z = 1}, boxVMin = {x = 0, y = 0, z = 0}}}}) end"),
              "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    bounds.setMemoryLimit(0);
    EXPECT_GT(bounds.nativeBytesInUse(), chargedWithCube);
    QUADRON::MeshPartManager::replace(ZEPH::String());
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}
