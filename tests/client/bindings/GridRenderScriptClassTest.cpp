/*
 * Asks for the grid renderer from Lua before the singleton exists, while it exists and after it is
 * destroyed. Instance() looks the singleton up at the time of the call, so the answer goes from
 * nil to an object and back to nil.
 */
#include "client/bindings/GridRenderScriptClass.h"

#include "client/blockrender/GlobalRenderers.h"
#include "engine/script/LuaEngine.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

namespace
{
TEST(GridRenderScriptClass, InstanceFollowsTheRendererAndTheOutlineSwitchReachesIt)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    GameClient::openGridRenderScriptClass(lua.getState());
    EXPECT_EQ(TestSupport::evalLua(lua.getState(), "GridRender.Instance()"), "nil");

    QUADRON::GridRender* grid = ZEPH::Singleton<QUADRON::GridRender>::replace("Tessellator");
    ASSERT_EQ(TestSupport::runLua(lua.getState(), "g = GridRender.Instance() g:setDrawSelectedColliderAABBEnabled(true)"),
              "");
    EXPECT_TRUE(grid->isDrawSelectedColliderAABBEnabled());
    EXPECT_EQ(TestSupport::evalLua(lua.getState(), "getmetatable(g) == GridRender"), "true");
    // nil counts as false for the switch and is not an error.
    ASSERT_EQ(TestSupport::runLua(lua.getState(), "g:setDrawSelectedColliderAABBEnabled(nil)"), "");
    EXPECT_FALSE(grid->isDrawSelectedColliderAABBEnabled());
    // With a dot the boolean lands in the place of the object, and the call must fail with an
    // error text.
    EXPECT_NE(TestSupport::runLua(lua.getState(), "g.setDrawSelectedColliderAABBEnabled(true)").find("no class at first argument"),
              std::string::npos);
    ZEPH::Singleton<QUADRON::GridRender>::destroy();
    EXPECT_EQ(TestSupport::evalLua(lua.getState(), "GridRender.Instance()"), "nil");
}
}
