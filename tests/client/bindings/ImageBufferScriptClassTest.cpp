// The owned image buffers scripts make, and the member-less scene node class.
#include "client/bindings/EngineObjectScriptClasses.h"

#include "engine/guiimage/ImageBuffer.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

namespace
{
TEST(ImageBufferScriptClass, EachNewIsADistinctEmptyBufferOwnedByItsUserdata)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    lua_State* L = lua.getState();
    GameClient::openImageBufferScriptClass(L);
    // list holds both buffers as well, so all three globals must be cleared before the collector
    // can take them.
    ASSERT_EQ(TestSupport::runLua(L, "a = ImageBuffer.new() b = ImageBuffer.new() list = {a, b}"), "");
    EXPECT_EQ(TestSupport::evalLua(L, "rawequal(a, b) or getmetatable(a) ~= ImageBuffer"), "false");
    lua_getglobal(L, "a");
    lua_getglobal(L, "b");
    const ZEPH::ImageBuffer* a = LUA_REGISTER::ObjectConversion<ZEPH::ImageBuffer>::tryRead(L, -2);
    const ZEPH::ImageBuffer* b = LUA_REGISTER::ObjectConversion<ZEPH::ImageBuffer>::tryRead(L, -1);
    // The globals still hold the userdata, so a and b stay valid after the stack is emptied.
    lua_settop(L, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->imageset, nullptr);
    EXPECT_EQ(a->mirrorType, ZEPH::MWT_NONE);
    // Collected with its userdata: the sanitizer build sees a leak or a double free otherwise.
    ASSERT_EQ(TestSupport::runLua(L, "a = nil b = nil list = nil collectgarbage() collectgarbage()"), "");
}

TEST(SceneNodeScriptClass, ANodeHandedToScriptsCarriesTheClassAndNoMembers)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    lua_State* L = lua.getState();
    GameClient::openSceneNodeScriptClass(L);
    // The node is a local declared after the Lua engine, so it is destroyed first; scripts just
    // borrow it. The last step drops the global and collects while the node is still alive, and
    // that must not delete it.
    ZEPH::SceneNode node;
    LUA_REGISTER::LuaValue<ZEPH::SceneNode*>::push(L, &node);
    lua_setglobal(L, "node");
    EXPECT_EQ(TestSupport::evalLua(L, "getmetatable(node) == SceneNode"), "true");
    // The class offers no constructor: a script has to be handed its nodes.
    EXPECT_EQ(TestSupport::evalLua(L, "SceneNode.new"), "nil");
    ASSERT_EQ(TestSupport::runLua(L, "node = nil collectgarbage()"), "");
}
}
