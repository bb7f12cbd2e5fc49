#include "engine/scene/SceneNode.h"

#include "engine/script/CallWrapper.h"
#include "engine/script/LuaValue.h"
#include "engine/script/class_def.h"
#include "tests/support/LuaEval.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstddef>
#include <string>
#include <utility>

using ZEPH::SceneNode;

namespace
{
std::size_t childCount(SceneNode* node) { return node->getChildren().size(); }

// A script keeps the nodes it is handed (an actor's socket node) while their owner may delete them:
// the value of a node that has gone, alone or with its parent, is refused as an invalid handle.
TEST(SceneNodeScript, ANodeDeletedWhileAScriptHoldsItIsRefused)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    LUA_REGISTER::class_def<SceneNode>("SceneNode", L)
        .function("childCount", &LUA_REGISTER::CallDetail::FunctionCall<&childCount>::call);
    SceneNode root;
    SceneNode* socket = root.createChild();
    SceneNode* inner = socket->createChild();
    inner->createChild();
    for (auto [name, node] : {std::pair("socket", socket), std::pair("inner", inner)})
    {
        LUA_REGISTER::LuaValue<SceneNode*>::push(L, node);
        lua_setglobal(L, name);
    }
    EXPECT_EQ(TestSupport::evalLua(L, "inner:childCount()"), "1");
    root.destroyChild(socket);
    for (const char* name : {"socket", "inner"})
    {
        SCOPED_TRACE(name);
        EXPECT_THAT(TestSupport::evalLua(L, std::string(name) + ":childCount()"),
                    ::testing::HasSubstr("access object by invalid handle"));
    }
    lua_close(L);
}
}
