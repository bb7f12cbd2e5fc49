/*
 * Drives the script class CGame through a real Lua state and checks what comes back to the script,
 * what changes in the application object and what reaches the shell. Most tests share a fixture
 * that registers the class, creates the object, attaches a recording shell and then opens Lua;
 * chunks act through CGame.Instance(), and the C++ side reads the same object directly. Two
 * further tests set up their own state: one runs the shell's message loop to see when a reset
 * requested by a script takes effect, the other renders a frame and reads it back as a JPEG
 * string.
 */
#include "client/app/CGame.h"
#include "client/bindings/CGameScriptClass.h"
#include "client/shell/ShellGameCalls.h"
#include "client/shell/ShellInterfaceWin32.h"
#include "client/shell/ShellLoop.h"
#include "client/shellinterface/ShellInterface.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/class_def.h"
#include "logic/network/PacketCatalogue.h"
#include "platform/window/GameWindow.h"
#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RunPython.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Turns each shell call into one line of text, so a test can compare what arrived, in what order
// and how often, with plain strings.
class RecordingShell : public GameClient::ShellInterface
{
public:
    void showTipsInLoadingPage(const ZEPH::String& text, bool show) override
    {
        // The flag is spelled out after a colon, so a tip shown with true is kept as
        // "gui.loading.unknown:true".
        tips.push_back(std::string(text.c_str()) + (show ? ":true" : ":false"));
    }
    void dataReport(const ZEPH::String& eventName, const ZEPH::String& data) override
    {
        // Two fields joined by a bar; two empty texts still leave "|", which tells an empty report
        // from no report at all.
        reports.push_back(std::string(eventName.c_str()) + "|" + data.c_str());
    }
    void onEditorDataReport(const ZEPH::String& event, const ZEPH::String& data, std::int32_t kind) override
    {
        // Goes into the same list as the plain reports but with a third field, as in "e|d|1", so
        // the text shows which of the two calls was made.
        reports.push_back(std::string(event.c_str()) + "|" + data.c_str() + "|" + std::to_string(kind));
    }
    std::vector<std::string> tips;
    std::vector<std::string> reports;
};

class CGameScriptClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes before lua.init(), because the classes must be known when the state
        // opens.
        GameClient::registerCGameScriptClass();
        game = ZEPH::Singleton<GameClient::CGame>::create();
        game->setShellInterface(&shell);
        lua.init();
    }
    // The shell is a member of the fixture and is destroyed with it, so the game must let go of
    // the pointer first.
    void TearDown() override { game->setShellInterface(nullptr); }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    // The assertion sits in a void helper: on a script error it leaves the helper, not the calling
    // test, which goes on. The message is read from the top of the stack, where luaL_dostring puts
    // it.
    void run(const std::string& code)
    {
        lua_State* L = lua.getState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    GameClient::CGame* game = nullptr;
    RecordingShell shell;
    // Declared last and so destroyed first: proxies still held by the state are collected while
    // the shell exists.
    LUA_REGISTER::LuaEngine lua;
};
}

TEST_F(CGameScriptClass, InstanceGivesANewProxyOfTheSameObjectEachCall)
{
    // Without "local" these are globals, so the later chunks and eval() calls can still see them.
    run("a = CGame.Instance() b = CGame.Instance()");
    EXPECT_EQ(eval("type(a)"), "userdata");
    // rawequal compares the userdata themselves and ignores any __eq, so false means two separate
    // proxies; the ping set through one and read through the other shows they share an object.
    EXPECT_EQ(eval("rawequal(a, b)"), "false");
    EXPECT_EQ(eval("getmetatable(a) == CGame"), "true");
    run("a:setLogicPing(77)");
    EXPECT_EQ(eval("b:getLogicPing()"), "77");
    // Dropping both proxies and collecting must leave the object alive with its ping of 77, since
    // a proxy does not own it.
    run("a = nil b = nil collectgarbage()");
    EXPECT_EQ(game->getLogicPing(), 77);
    EXPECT_EQ(game, GameClient::CGame::Instance());
}

TEST_F(CGameScriptClass, ArgumentsAreConvertedByTheScriptRules)
{
    // Numbers convert as in C, not by Lua's own truth rule, under which 0 would count as true. The
    // expected values alternate, so from the second case on a call that did nothing would leave
    // the previous value and fail.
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
    // The number 12 stands where a text is expected; the check here is that the call raises no
    // error.
    run("CGame.Instance():dataReportNotType('e', 12, 1)");
    EXPECT_EQ(eval("CGame.Instance():getServerAddr()"), "127.0.0.1:19130");
    EXPECT_EQ(eval("CGame.Instance():getGameRootDir() == CGame.Instance():getMapPath()"), "true");
    EXPECT_EQ(eval("CGame.Instance():getFps()"), "-1");
    EXPECT_EQ(eval("CGame.Instance():getPlatformId()"), "1");
    EXPECT_EQ(eval("CGame.Instance():getPlatformUserId()"), "18576");
}

TEST_F(CGameScriptClass, ATipWithoutATranslationIsShownAsItsKey)
{
    // The last argument is the number 1, which must reach the shell as true.
    run("CGame.Instance():showTipsInLoadingPage('gui.loading.unknown', 1)");
    EXPECT_EQ(shell.tips, std::vector<std::string>{"gui.loading.unknown:true"});
}

TEST_F(CGameScriptClass, ShowConsoleInstallsTheHandlerOncePerChange)
{
    int installs = 0;
    game->getScriptHooks().installConsoleHandler = [&installs] { ++installs; };
    // The second call asks for the state already set and installs nothing, so the count is 1.
    run("CGame.Instance():showConsole(true) CGame.Instance():showConsole(true)");
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(eval("CGame.Instance():isShowConsole()"), "true");
    // Two real changes, off and on again, add one install each: 1 + 2 = 3. Switching off counts as
    // well.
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
    // Zeroed after locking, so that only the move made by showMouse() is counted.
    moves = 0;
    run("CGame.Instance():showMouse()");
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(eval("CGame.Instance():getMouseState()"), "1");
}

// The cases that the binding decides: names, conversions and what reaches the object and the
// shell. Each runs on a fresh application object; "g" is CGame.Instance().
TEST_F(CGameScriptClass, TheScriptSurfaceConvertsAndForwardsByItsRules)
{
    using Arrange = std::function<void(GameClient::CGame&)>;
    using Observe = std::function<std::string(GameClient::CGame&, const RecordingShell&)>;
    // Filled by the connect hook and read by an observer; both hold it by reference, and the loop
    // empties it before each case.
    std::vector<std::string> connects;
    // Records a connection as address, port, a space and the request id. An empty id leaves the
    // space, hence "[:40000 ]".
    const auto connectRecorder = [&connects](GameClient::CGame& g) {
        GameClient::CGameHooks hooks;
        hooks.frame.connect = [&connects](const ZEPH::String& ip, std::uint16_t port, auto login) {
            connects.push_back(std::string(ip.c_str()) + ":" + std::to_string(port) + " " + login->requestId.c_str());
        };
        g.setHooks(hooks);
    };
    // Brackets around each entry keep the number of reports visible: none gives an empty text, one
    // with two empty fields gives "[|]".
    const Observe reports = [](GameClient::CGame&, const RecordingShell& s) {
        std::string text;
        for (const std::string& report : s.reports)
            text += "[" + report + "]";
        return text;
    };
    const Observe fpsOverlay = [](GameClient::CGame& g, const RecordingShell&) { return g.isShowFPS() ? "on" : "off"; };
    // Shows the cap and the frame time it leads to: a cap of 30 gives 33, the whole part of 1000 /
    // 30, while a cap of 0 gives -1.
    const Observe frameCap = [](GameClient::CGame& g, const RecordingShell&) {
        return std::to_string(g.getMaxFps()) + " " + std::to_string(g.getFrameTime());
    };
    const Observe connected = [&connects](GameClient::CGame&, const RecordingShell&) {
        std::string text;
        for (const std::string& connect : connects)
            text += "[" + connect + "]";
        return text;
    };
    // The inviter is unsigned with 64 bits, so -1 from the script reads as 18446744073709551615.
    // In Lua 2^40 is a float, so that case also covers a whole number given as a float.
    const Observe inviter = [](GameClient::CGame& g, const RecordingShell&) {
        return std::to_string(g.getStartParameter().inviter);
    };
    const Observe user = [](GameClient::CGame& g, const RecordingShell&) {
        return "[" + std::string(g.getUserToken().c_str()) + "][" + g.getBaseUrl().c_str() + "]";
    };
    const Arrange mobileEditor = [](GameClient::CGame& g) { g.getStartParameter().isMobileEditor = true; };

    struct Case
    {
        const char* name;
        // Runs on the new object before the chunk; null when the defaults will do.
        Arrange arrange;
        const char* chunk; // statements, then what to return as text
        // Compared as a prefix of the returned text, so an empty string here accepts whatever the
        // chunk returns and the case rests on its observer.
        const char* result;
        // Null when the returned text is the whole check; the observed text is then not read.
        Observe observe;
        const char* observed;
    };
    // The cases share one Lua state, so a global such as Vector2 outlives the case that sets it.
    // Numbers wider than the target lose their high bits: (1 << 32) + 30 arrives as 30. Ports are
    // refused instead: 65535 connects, while 70000, 105536 and -1 leave the address unchanged and
    // make no connection. Frame rates are cut, not rounded: 59.9 reads as 59.
    const Case cases[] = {
        {"editor start keeps the platform number",
         [](GameClient::CGame& g) {
             // The expected text is "1 true", so neither value set here is what the script reads.
             g.getStartParameter().platformId = 2;
             g.getStartParameter().showPlayerControlUi = false;
         },
         "return g:getPlatformId() .. ' ' .. tostring(g:isShowPlayerControlUi())", "1 true", nullptr, nullptr},
        {"overlay on twice stays on", nullptr, "g:toggleFPSShown(true) g:toggleFPSShown(true) return ''", "",
         fpsOverlay, "on"},
        {"overlay off", [](GameClient::CGame& g) { g.toggleFPSShown(true); }, "g:toggleFPSShown(false) return ''",
         "", fpsOverlay, "off"},
        {"frame cap 30", nullptr, "g:SetMaxFps(30) return ''", "", frameCap, "30 33"},
        {"frame cap 0 stops pacing", nullptr, "g:SetMaxFps(0) return ''", "", frameCap, "0 -1"},
        {"frame cap is unsigned", nullptr, "g:SetMaxFps(-1) return ''", "", frameCap, "4294967295 0"},
        {"frame cap cut to 32 bits", nullptr, "g:SetMaxFps((1 << 32) + 30) return ''", "", frameCap, "30 33"},
        {"integers cut to 32 bits", nullptr, "g:setLogicPing((1 << 32) + 5) return g:getLogicPing()", "5",
         nullptr, nullptr},
        {"user id keeps 64 bits", [](GameClient::CGame& g) { g.getStartParameter().userId = (1ull << 40) + 1; },
         "return g:getPlatformUserId()", "1099511627777", nullptr, nullptr},
        {"frame rates before the server information",
         [](GameClient::CGame& g) { g.setFrameRates(60.0f, 0.0f, 0.0f); },
         "return g:getFps() .. ' ' .. g:getCurFps()", "-1 -1", nullptr, nullptr},
        {"frame rates cut to integers", [](GameClient::CGame& g) { g.setFrameRates(60.0f, 59.9f, 58.2f); },
         "return g:getFps() .. ' ' .. g:getCurFps()", "58 59", nullptr, nullptr},
        {"server jump", connectRecorder, "g:jumpOtherServer('127.0.0.1', 40000, 'r', '') return g:getServerAddr()",
         "127.0.0.1:40000", connected, "[127.0.0.1:40000 r]"},
        {"server jump to the last port", connectRecorder,
         "g:jumpOtherServer('10.0.0.2', 65535, 'r') return g:getServerAddr()", "10.0.0.2:65535", connected,
         "[10.0.0.2:65535 r]"},
        // 105536 would reach port 40000 through its low 16 bits.
        {"server jump past the port range", connectRecorder,
         "g:jumpOtherServer('127.0.0.1', 70000, 'r', '') g:jumpOtherServer('127.0.0.1', 105536, 'r', '')"
         " g:jumpOtherServer('127.0.0.1', -1, 'r', '') return g:getServerAddr()",
         "127.0.0.1:19130", connected, ""},
        {"window size", [](GameClient::CGame& g) { g.OnSize(1280, 720); g.ReSize(); },
         "Vector2 = {} local s = g:getWndSize()"
         " return tostring(s.x == 1280 and s.y == 720 and getmetatable(s) == Vector2)",
         "true", nullptr, nullptr},
        {"inviter keeps 64 bits", nullptr, "g:setUserInfo('t', 'u', 2^40) return ''", "", inviter, "1099511627776"},
        {"inviter of all ones", nullptr, "g:setUserInfo('t', 'u', -1) return ''", "", inviter,
         "18446744073709551615"},
        {"raw report", nullptr, "g:dataReportNotType('e', 'd', true) return ''", "", reports, "[e|d]"},
        {"report with the game name", [](GameClient::CGame& g) { g.getStartParameter().gameName = "g1"; },
         "g:dataReportNotType('e', 'd', false) return ''", "", reports, "[e|g1 d]"},
        {"editor report kind 0 passes as 1", mobileEditor, "g:onEditorDataReport('e', 'd', 0) return ''", "",
         reports, "[e|d|1]"},
        {"editor report outside the mobile editor", nullptr, "g:onEditorDataReport('e', 'd', 0) return ''", "",
         reports, ""},
        {"nil texts are empty", nullptr, "g:dataReportNotType(nil, nil, true) return ''", "", reports, "[|]"},
        {"nil texts in setUserInfo",
         [](GameClient::CGame& g) { g.setUserInfo("old", "http://old", 0); },
         "g:setUserInfo(nil, {}, 0) return ''", "", user, "[][]"},
        {"nil texts in the server jump", connectRecorder,
         "g:jumpOtherServer(nil, 40000) return g:getServerAddr()", ":40000", connected, "[:40000 ]"},
        {"dot call has no object", nullptr, "local ok, e = pcall(CGame.getFps) return tostring(ok) .. e", 
         "false\n no class at first argument. (forgot ':' expression ?)", nullptr, nullptr},
        {"dot call of the server jump", connectRecorder,
         "local ok, e = pcall(CGame.jumpOtherServer, '127.0.0.1', 40000) return tostring(ok) .. e",
         "false\n no class at first argument. (forgot ':' expression ?)", connected, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        connects.clear();
        // Storing the new object in the fixture's pointer also lets TearDown() detach the shell
        // from the last one.
        game = ZEPH::Singleton<GameClient::CGame>::create();
        shell.reports.clear();
        // The shell belongs to the object, so each new one needs it attached before the chunk can
        // report anything.
        game->setShellInterface(&shell);
        if (c.arrange)
            c.arrange(*game);
        lua_State* L = lua.getState();
        // The local is set in the same chunk as the case, because a local does not outlive its
        // chunk.
        const std::string chunk = std::string("local g = CGame.Instance() ") + c.chunk;
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        const char* result = lua_tostring(L, -1);
        // The error carries a traceback after its message.
        EXPECT_EQ(std::string(result != nullptr ? result : "<nil>").substr(0, std::strlen(c.result)), c.result);
        // Popped only after the comparison: the text belongs to Lua and may be collected once it
        // is off the stack.
        lua_settop(L, 0);
        if (c.observe)
        {
            EXPECT_EQ(c.observe(*game, shell), c.observed);
        }
    }
}

TEST_F(CGameScriptClass, TheShellReachesScriptsAsAProxyOfItsOwnClass)
{
    // Registers the derived class in the open state. The getter returns a ShellInterface, yet the
    // proxy must carry the metatable of the object's actual class.
    LUA_REGISTER::class_def<RecordingShell>("RecordingShell", lua.getState());
    run("s = CGame.Instance():getShellInterface()");
    EXPECT_EQ(eval("getmetatable(s) == RecordingShell"), "true");
    run("s = nil collectgarbage()");
    // The proxy does not own the shell: collecting it leaves the fixture's shell to the fixture.
    EXPECT_EQ(game->getShellInterface(), &shell);
    // With no shell attached the script gets nil, not a proxy around a null pointer.
    game->setShellInterface(nullptr);
    EXPECT_EQ(eval("CGame.Instance():getShellInterface()"), "nil");
}

// The shell's reset takes the game down with the script state it runs in; asked for from a
// script, it waits until the loop's frame is over, and the sanitizer sees any use of the state
// after its end.
TEST(CGameScriptReset, AResetAskedForByAScriptWaitsForTheFrameToEnd)
{
    // SDL reads this when video starts, so it has to be set before startVideo().
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(Platform::GameWindow::startVideo());
    Pelorin::resetLoopState();
    GameClient::registerCGameScriptClass();
    GameClient::CGame* game = ZEPH::Singleton<GameClient::CGame>::create();
    GameClient::ShellInterfaceWin32 shell;
    game->setShellInterface(&shell);
    // Held by pointer so that the reset can close the state and open another in the middle of the
    // loop.
    auto lua = std::make_unique<LUA_REGISTER::LuaEngine>();
    lua->init();

    std::vector<std::string> calls;
    // A copy of the table, while the next line takes a reference to the live one; the copy is what
    // puts the calls back at the end.
    const Pelorin::ShellGameCalls saved = Pelorin::gameCalls();
    Pelorin::ShellGameCalls& gameCalls = Pelorin::gameCalls();
    int frames = 0;
    gameCalls.tick = [&] {
        calls.push_back("tick " + std::to_string(++frames));
        if (frames == 1)
        {
            // The ping is set after the reset is requested, in the same chunk, to prove that the
            // script runs on. An empty result means it raised no error.
            calls.push_back(TestSupport::runLua(lua->getState(),
                                                "CGame.Instance():resetGame(7) CGame.Instance():setLogicPing(5)"));
        }
        else
        {
            Pelorin::requestLoopQuit(0);
        }
    };
    gameCalls.destroyGame = [&] {
        // The ping of 5 shows that the whole chunk had finished. Closing the state during the
        // chunk would free it under the running script.
        calls.push_back("destroyGame " + std::to_string(game->getLogicPing()));
        lua.reset();
    };
    gameCalls.initGame = [&](const GameClient::StartParameter&) {
        calls.push_back("initGame");
        lua = std::make_unique<LUA_REGISTER::LuaEngine>();
        lua->init();
    };
    gameCalls.isGameInited = [] { return true; };
    gameCalls.onWindowResize = [&](std::int32_t, std::int32_t) { calls.push_back("resize"); };

    EXPECT_EQ(Pelorin::runMessageLoop(), 0);
    // The first frame ends, with an empty script result, before the game is destroyed; it is then
    // started again and resized, and the second frame asks the loop to quit.
    EXPECT_EQ(calls, (std::vector<std::string>{"tick 1", "", "destroyGame 5", "initGame", "resize", "tick 2"}));

    // The lambdas refer to locals of this test, so the saved calls go back before those locals
    // end.
    Pelorin::gameCalls() = saved;
    Pelorin::resetLoopState();
    game->setShellInterface(nullptr);
    Platform::GameWindow::stopVideo();
}

namespace
{
class CGameScriptCapture : public ZEPH::GLES2RendererTest
{
};
}

TEST_F(CGameScriptCapture, CaptureScreenGivesTheWholeJpegAsOneString)
{
    GameClient::registerCGameScriptClass();
    GameClient::CGame* game = ZEPH::Singleton<GameClient::CGame>::create();
    // The window takes the renderer's size, which the decoded picture must match at the end.
    game->OnSize(Width, Height);
    game->ReSize();
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    ZEPH::GL::ClearColor(0.2f, 0.6f, 0.4f, 1.0f);
    ZEPH::GL::Clear(GL_COLOR_BUFFER_BIT);

    lua_State* L = lua.getState();
    ASSERT_EQ(luaL_dostring(L, "return CGame.Instance():captureScreen(90)"), LUA_OK) << lua_tostring(L, -1);
    std::size_t length = 0;
    // The length is taken along with the pointer, since image data may hold zero bytes that would
    // end a C string early.
    const char* bytes = lua_tolstring(L, -1, &length);
    ASSERT_NE(bytes, nullptr);
    // Copied with its length before the stack is cleared, after which the pointer may no longer be
    // valid.
    const std::string jpeg(bytes, length);
    lua_settop(L, 0);
    // Stops the test on a short result, so that the two indexed reads below stay in range.
    ASSERT_GT(jpeg.size(), 2u);
    // A JPEG stream starts with the marker bytes FF D8.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    // A JPEG holds zero bytes (its header's lengths): the string was not cut at the first.
    EXPECT_NE(jpeg.find('\0'), std::string::npos);

    const char* base = std::getenv("TEST_TMPDIR");
    // The process id keeps test processes running side by side from writing the same file.
    const std::filesystem::path file = std::filesystem::path(base != nullptr ? base : "/tmp") /
                                       ("pelorin_script_capture_" + std::to_string(::getpid()) + ".jpg");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before another program reads it.
    std::ofstream(file, std::ios::binary).write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
    // An independent decoder reads the size, so the data must be a readable image and not just
    // begin like one.
    const std::string size = TestSupport::runPython(
        "import subprocess, sys; print(subprocess.run([\"identify\", \"-format\", \"%w x %h\", sys.argv[1]], "
        "capture_output=True, text=True, check=True).stdout, end=\"\")",
        file.string());
    // Removed before the comparison, so a mismatch in size leaves no file behind.
    std::filesystem::remove(file);
    EXPECT_EQ(size, std::to_string(Width) + " x " + std::to_string(Height));
}
