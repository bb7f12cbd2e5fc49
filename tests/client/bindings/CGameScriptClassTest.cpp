#include "client/app/CGame.h"
#include "client/bindings/CGameScriptClass.h"
#include "client/shellinterface/ShellInterface.h"
#include "engine/script/LuaEngine.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TipShell : public GameClient::ShellInterface
{
public:
    void showTipsInLoadingPage(const ZEPH::String& text, bool show) override
    {
        tips.push_back(std::string(text.c_str()) + (show ? ":true" : ":false"));
    }
    std::vector<std::string> tips;
};

class CGameScriptClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameClient::registerCGameScriptClass();
        game = ZEPH::Singleton<GameClient::CGame>::create();
        game->setShellInterface(&shell);
        lua.init();
    }
    void TearDown() override { game->setShellInterface(nullptr); }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    void run(const std::string& code)
    {
        lua_State* L = lua.getState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    GameClient::CGame* game = nullptr;
    TipShell shell;
    LUA_REGISTER::LuaEngine lua;
};
}

TEST_F(CGameScriptClass, InstanceGivesANewProxyOfTheSameObjectEachCall)
{
    run("a = CGame.Instance() b = CGame.Instance()");
    EXPECT_EQ(eval("type(a)"), "userdata");
    EXPECT_EQ(eval("rawequal(a, b)"), "false");
    EXPECT_EQ(eval("getmetatable(a) == CGame"), "true");
    run("a:setLogicPing(77)");
    EXPECT_EQ(eval("b:getLogicPing()"), "77");
    run("a = nil b = nil collectgarbage()");
    EXPECT_EQ(game->getLogicPing(), 77);
    EXPECT_EQ(game, GameClient::CGame::Instance());
}

TEST_F(CGameScriptClass, ArgumentsAreConvertedByTheScriptRules)
{
    struct Case
    {
        const char* call;
        bool shown;
    } cases[] = {{"1", true}, {"0", false}, {"true", true}, {"false", false}, {"2", true}, {"nil", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        run(std::string("CGame.Instance():toggleFPSShown(") + c.call + ")");
        EXPECT_EQ(game->isShowFPS(), c.shown);
    }
    run("CGame.Instance():dataReportNotType('e', 12, 1)");
    EXPECT_EQ(eval("CGame.Instance():getServerAddr()"), "127.0.0.1:19130");
    EXPECT_EQ(eval("CGame.Instance():getGameRootDir() == CGame.Instance():getMapPath()"), "true");
    EXPECT_EQ(eval("CGame.Instance():getFps()"), "-1");
    EXPECT_EQ(eval("CGame.Instance():getPlatformId()"), "1");
    EXPECT_EQ(eval("CGame.Instance():getPlatformUserId()"), "18576");
}

TEST_F(CGameScriptClass, ATipWithoutATranslationIsShownAsItsKey)
{
    run("CGame.Instance():showTipsInLoadingPage('gui.loading.unknown', 1)");
    EXPECT_EQ(shell.tips, std::vector<std::string>{"gui.loading.unknown:true"});
}

TEST_F(CGameScriptClass, ShowConsoleInstallsTheHandlerOncePerChange)
{
    int installs = 0;
    game->getScriptHooks().installConsoleHandler = [&installs] { ++installs; };
    run("CGame.Instance():showConsole(true) CGame.Instance():showConsole(true)");
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(eval("CGame.Instance():isShowConsole()"), "true");
    run("CGame.Instance():showConsole(false) CGame.Instance():showConsole(true)");
    EXPECT_EQ(installs, 3);
}

TEST_F(CGameScriptClass, ShowMouseWithTheMouseFreeMovesNothing)
{
    int moves = 0;
    int shows = 0;
    GameClient::CGameHooks hooks;
    hooks.cursor.setCursorPos = [&moves](std::int32_t, std::int32_t) { ++moves; };
    hooks.cursor.showCursor = [&shows](bool) { ++shows; return 0; };
    game->setHooks(hooks);
    EXPECT_EQ(eval("CGame.Instance():getMouseState()"), "1");
    run("CGame.Instance():showMouse()");
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(shows, 0);

    game->setMouseLocked(true);
    moves = 0;
    run("CGame.Instance():showMouse()");
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(eval("CGame.Instance():getMouseState()"), "1");
}
