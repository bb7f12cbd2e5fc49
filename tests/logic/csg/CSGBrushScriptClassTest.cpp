/*
 * Checks the Lua side of a brush: a pushed proxy holds a share of the C++ object, uses the global
 * class table as its metatable, and gives its share back when collected.
 */
#include "logic/csg/bindings/CSGBrushScriptClass.h"

#include "engine/script/ProxyPush.h"
#include "logic/csg/CSGBrush.h"

#include <gtest/gtest.h>
#include <lua.hpp>

TEST(CSGBrushScriptClass, ScriptsHoldSharedBrushes)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    QUADRON::openCSGBrushScriptClass(L);

    auto brush = QUADRON::CSGBrush::create();
    LUA_REGISTER::pushSharedPtrProxy(L, brush);
    lua_setglobal(L, "brush");
    EXPECT_EQ(brush.use_count(), 2);
    ASSERT_EQ(luaL_dostring(L, "return getmetatable(brush) == CSGBrush and CSGBrush.__name"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "CSGBrush");
    lua_pop(L, 1);

    ASSERT_EQ(luaL_dostring(L, "brush = nil; collectgarbage()"), LUA_OK);
    EXPECT_EQ(brush.use_count(), 1);
    // A null pointer becomes nil, not a proxy around nothing.
    LUA_REGISTER::pushSharedPtrProxy(L, std::shared_ptr<QUADRON::CSGBrush>());
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_close(L);
}
