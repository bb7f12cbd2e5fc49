/*
 * Drives entities from Lua through the registered ModelEntity class and compares what scripts see
 * with the C++ state. Each test opens its own Lua state, registers the class, pushes entities as
 * globals, runs chunks and closes the state. The entities stay owned by C++, and a script's value
 * is only a handle that deletion makes invalid, while materials are held by counted reference.
 */
#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/model/bindings/ModelEntityScriptClass.h"
#include "engine/script/LuaValue.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace ZEPH
{
TEST_F(ModelEntityTest, ScriptsReadAndWriteTheColourModel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Level 1 keeps the natural colour out of the final colour, so only the values the script sets
    // count.
    m_pRoot->getRenderSettings().setCurQualityLevel(1);
    TestModelEntity& e = entity(mesh(), 3);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
        openModelEntityScriptClass(L);
    LUA_REGISTER::LuaValue<ModelEntity*>::push(L, &e);
    lua_setglobal(L, "entity");
    const char* script = R"(
        entity:setBrightness({0.5, 0.25, 1})
        entity:setLocalBrightnessScale(2)
        entity:setUseOverlayColorReplaceMode(true)
        entity:setRoughNess(0.3)
        local b = entity:getBrightness()
        return string.format('%g %g %d %d %g %s', b[1], b[2], entity:getRenderType(), entity:getSubMeshCount(),
                             entity:getRoughNess(), entity:getUseOverlayColorReplaceMode())
    )";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    // The 3 is the render type given to entity() and the 1 its single sub-mesh. The string belongs
    // to the Lua state, so it is read before lua_close.
    EXPECT_STREQ(lua_tostring(L, -1), "0.5 0.25 3 1 0.3 true");
    lua_close(L);
    // Brightness (0.5, 0.25, 1) times the local scale 2 gives (1, 0.5, 2); the replace mode sets
    // alpha to 1.
    EXPECT_EQ(e.getFinalColor(), Vector4(1.0f, 0.5f, 2.0f, 1.0f));
}
}

namespace ZEPH
{
TEST_F(ModelEntityTest, ScriptSettersKeepTheirUnchangedAndProductRules)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pRoot->getRenderSettings().setCurQualityLevel(1);
    TestModelEntity& e = entity(mesh(), 3);
    TestModelEntity& meshless = entity(nullptr);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    openModelEntityScriptClass(L);
    LUA_REGISTER::LuaValue<ModelEntity*>::push(L, &e);
    lua_setglobal(L, "entity");
    LUA_REGISTER::LuaValue<ModelEntity*>::push(L, &meshless);
    lua_setglobal(L, "meshless");
    // A failing chunk is recorded without ending the test, and the stack is emptied either way so
    // no result leaks into the next check.
    const auto run = [L](const char* chunk) {
        if (luaL_dostring(L, chunk) != LUA_OK)
            ADD_FAILURE() << lua_tostring(L, -1);
        lua_settop(L, 0);
    };

    run("entity:setNaturalColor({0.5, 0.5, 0.5, 1})");
    const Vector4 final = e.getFinalColor();
    // At quality 0 a recomputed colour takes the natural colour in: the same colour again must not.
    m_pRoot->getRenderSettings().setCurQualityLevel(0);
    run("entity:setNaturalColor({0.5, 0.5, 0.5})");
    EXPECT_EQ(e.getFinalColor(), final);
    // Only blue differs, which is enough to recompute, now at quality 0.
    run("entity:setNaturalColor({0.5, 0.5, 0.25, 1})");
    EXPECT_NE(e.getFinalColor(), final);

    // The second value differs by 5e-7 and counts as unchanged, so exactly 0.5 remains.
    run("entity:setShininess(0.5) entity:setShininess(0.5000005)");
    EXPECT_EQ(e.getShininess(), 0.5f);
    run("entity:setCastRealShadow(true)");
    EXPECT_EQ(e.getCastRealShadow(), 1.0f);
    // In Lua the number 0 is true, so the binding must read numbers as numbers; treating it as a
    // boolean would give 1.
    run("entity:setCastRealShadow(0)");
    EXPECT_EQ(e.getCastRealShadow(), 0.0f);
    run("entity:setLocalBrightnessScale(0.5) entity:setBrightnessScale(2)");
    EXPECT_EQ(e.getBrightnessProduct(), 1.0f);

    // Materials by counted reference, nil for none and outside the sub-meshes.
    run("held = entity:getMaterial() entity:setMaterial(nil)");
    EXPECT_FALSE(e.getMaterial());
    // Dropping the global and collecting garbage removes the script's reference; the entity's own
    // must keep the material alive.
    run("entity:setMaterial(held) held = nil collectgarbage()");
    EXPECT_EQ(e.getMaterial().get(), m_pTemplate.get());
    // With one sub-mesh, index 1 is just past the end and -1 before the start; the entity without
    // a mesh has not even index 0.
    ASSERT_EQ(luaL_dostring(L, "return tostring(entity:getSubMeshMaterial(1)) .. ' ' .. "
                               "tostring(entity:getSubMeshMaterial(-1)) .. ' ' .. "
                               "tostring(meshless:getSubMeshMaterial(0)) .. ' ' .. meshless:getSubMeshCount()"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "nil nil nil 0");
    lua_settop(L, 0);
    // A value that is no material raises a Lua error instead of being taken for nil.
    ASSERT_NE(luaL_dostring(L, "entity:setMaterial(7)"), LUA_OK);
    lua_close(L);
}

TEST_F(ModelEntityTest, AnEntityAScriptKeptPastItsDeletionIsRefusedAsAnInvalidHandle)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // An owner deletes its entity (a part's rebuild replaces it) while a script keeps the value.
    TestModelEntity& kept = entity(mesh(), 3);
    auto gone = std::make_unique<TestModelEntity>(m_pNode.get());
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    openModelEntityScriptClass(L);
    LUA_REGISTER::LuaValue<ModelEntity*>::push(L, &kept);
    lua_setglobal(L, "kept");
    LUA_REGISTER::LuaValue<ModelEntity*>::push(L, gone.get());
    lua_setglobal(L, "gone");
    LUA_REGISTER::LuaValue<ModelEntity*>::push(L, gone.get());
    lua_setglobal(L, "again");
    // rawequal bypasses any __eq metamethod, so this proves both pushes gave the identical Lua
    // value.
    ASSERT_EQ(luaL_dostring(L, "gone:setRoughNess(0.25) return rawequal(gone, again)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1)) << "one proxy an entity";
    lua_settop(L, 0);
    gone.reset();
    // The globals still hold the proxy after the deletion; the call has to end in a Lua error
    // before the entity's memory is read.
    ASSERT_NE(luaL_dostring(L, "return gone:getRoughNess()"), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("access object by invalid handle"), std::string::npos)
        << lua_tostring(L, -1);
    lua_settop(L, 0);
    // Another entity made where the deleted one was is not the script's old value.
    auto next = std::make_unique<TestModelEntity>(m_pNode.get());
    // The allocator may give the new entity the old address. The stale handle must still be
    // refused, and the next check shows that 0.75 did not reach the newcomer.
    ASSERT_NE(luaL_dostring(L, "gone:setRoughNess(0.75)"), LUA_OK);
    EXPECT_NE(next->getRoughNess(), 0.75f);
    lua_settop(L, 0);
    // Invalidation is per entity: the handle of the one still alive goes on working.
    ASSERT_EQ(luaL_dostring(L, "kept:setRoughNess(0.5) return kept:getRoughNess()"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), 0.5f);
    lua_close(L);
}
}
