#include "client/worldui/WorldUINode.h"
#include "engine/gui/GUISystem.h"
#include "engine/script/ObjectConversion.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/logic/movable/MovableTestSupport.h"
#include "tests/support/ClientFlagWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using QUADRON::WorldUINode;

// The script class over a client-flagged world and a window manager.
class WorldUINodeScriptTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        ZEPH::Singleton<ZEPH::GUIRenderManager>::create(960, 640);
        m_pManager = ZEPH::Singleton<ZEPH::GUIWindowManager>::create();
        WorldUINode::registerClass();
        MovableFixture::SetUp();
    }
    void TearDown() override
    {
        MovableFixture::TearDown();
        ZEPH::Singleton<ZEPH::GUIWindowManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::destroy();
    }
    std::unique_ptr<QUADRON::World> makeWorld() override { return std::make_unique<QUADRON::ClientFlagWorld>(); }

    std::string run(const char* code)
    {
        const int status = luaL_dostring(L, code);
        std::string error = status == LUA_OK ? "" : lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }

    ZEPH::GUIWindowManager* m_pManager = nullptr;
};
}

TEST_F(WorldUINodeScriptTest, ScriptsSetTheKeySizeAndWindowByCheckedHandle)
{
    auto* panel = make<WorldUINode>();
    LUA_REGISTER::pushInstance(L, panel);
    lua_setglobal(L, "panel");
    ZEPH::GUIWindow* window = m_pManager->CreateGUIWindow1("DefaultWindow", "scripted");
    LUA_REGISTER::ObjectConversion<ZEPH::GUIWindow>::push(L, window);
    lua_setglobal(L, "window");
    EXPECT_EQ(run("panel:setKeyName('board') panel:setWidth(2) panel:setHeight(1.5) panel:setGUIWindow(window)"
                  " assert(panel:getKeyName() == 'board' and panel:getWidth() == 2 and panel:getHeight() == 1.5)"),
              "");
    EXPECT_EQ(panel->getGUIWindow(), window);

    EXPECT_NE(run("panel:setGUIWindow(nil)").find("no class at first argument"), std::string::npos);
    // A window's proxy that is not its checked handle.
    LUA_REGISTER::pushPtrProxy(L, window);
    lua_setglobal(L, "plain");
    EXPECT_NE(run("panel:setGUIWindow(plain)").find("type does not match. stack index 2"), std::string::npos);
    m_pManager->DestroyGUIWindow(window);
    m_pManager->CleanDeadPool();
    EXPECT_NE(run("panel:setGUIWindow(window)").find("access object by invalid handle. stack index 2"),
              std::string::npos);
    EXPECT_EQ(panel->getGUIWindow(), nullptr);
}
