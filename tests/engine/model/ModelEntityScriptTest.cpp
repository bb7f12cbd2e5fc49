#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/model/bindings/ModelEntityScriptClass.h"
#include "engine/script/LuaValue.h"

#include <lua.hpp>

namespace ZEPH
{
TEST_F(ModelEntityTest, ScriptsReadAndWriteTheColourModel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pRoot->getRenderSettings().setCurQualityLevel(1);
    TestModelEntity& e = entity(mesh(), 3);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, "Vector4 = {}"), LUA_OK);
    openModelEntityScriptClass(L);
    LUA_REGISTER::LuaValue<ModelEntity*>::push(L, &e);
    lua_setglobal(L, "entity");
    const char* script = R"(
        entity:setBrightness({x = 0.5, y = 0.25, z = 1, w = 1})
        entity:setLocalBrightnessScale(2)
        entity:setUseOverlayColorReplaceMode(true)
        entity:setRoughNess(0.3)
        local b = entity:getBrightness()
        return string.format('%g %g %d %d %g %d', b.x, b.y, entity:getRenderType(), entity:getSubMeshCount(),
                             entity:getRoughNess(), entity:getUseOverlayColorReplaceMode())
    )";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "0.5 0.25 3 1 0.3 1");
    lua_close(L);
    EXPECT_EQ(e.getFinalColor(), Vector4(1.0f, 0.5f, 2.0f, 1.0f));
}
}
