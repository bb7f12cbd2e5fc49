#include "tests/client/app/CGameFrameFixture.h"

#include "client/http/ClientHttpRequest.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/world/bindings/QuadronScriptClass.h"
#include "engine/script/LuaEngine.h"
#include "platform/http/HttpTransferThread.h"
#include "tests/client/mappackage/PackageServer.h"
#include "tests/platform/http/LocalHttpServers.h"

#include <chrono>
#include <optional>

namespace
{
// The world's "client_event" handler appends "kind|id|text" to the list "got".
constexpr const char* RecordClientEvents =
    "got = {} function client_event(kind, a, b) got[#got + 1] = kind .. '|' .. tostring(a) .. '|' .. tostring(b) end";

// A game whose shell names a local server as the client HTTP host, played frame by frame as the
// main loop plays it. Its requests run on a transfer thread of the test's: ending that thread
// runs every answer still on its way, so a test knows when a late one has come.
class CGameHttpTest : public CGameFrameFixture
{
protected:
    void SetUp() override
    {
        CGameFrameFixture::SetUp();
        QUADRON::ClientHttpRequest::setTransferThread(&transfers.emplace());
    }
    void TearDown() override
    {
        CGameFrameFixture::TearDown();
        QUADRON::ClientHttpRequest::setTransferThread(nullptr);
        transfers.reset();
    }

    // The shell's values, then the game up to its world, whose scripts record their events.
    LUA_REGISTER::LuaEngine& startWorld()
    {
        game->setUserInfo("user-token-9", host.url("").c_str(), 0);
        GameClient::StartParameter parameters = startParameter();
        parameters.userId = 4242;
        parameters.lang = "en_US";
        start(parameters);
        return enterWorld();
    }
    // The map starts in the second frame of a game.
    LUA_REGISTER::LuaEngine& enterWorld()
    {
        frame();
        frame();
        QUADRON::World* world = game->getQuadron()->world;
        EXPECT_NE(world, nullptr);
        LUA_REGISTER::LuaEngine& engine = *world->getScriptEngine();
        QUADRON::openQuadronScriptClass(engine.getState());
        run(engine, RecordClientEvents);
        return engine;
    }
    // Frames, each once a call waits in the main-thread queue, until the scripts heard count
    // events.
    void framesUntilEvents(LUA_REGISTER::LuaEngine& engine, int count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (eval(engine, "#got") != std::to_string(count))
        {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "events heard: " << eval(engine, "#got");
            game->getAsyncCall().waitForCall(std::chrono::milliseconds(500));
            frame();
        }
    }
    // A script request that the server reads and holds unanswered until it is released.
    void sendHeldRequest(LUA_REGISTER::LuaEngine& engine, MapPackageTest::PackageServer& held)
    {
        held.setHandler([](const std::string&) { return MapPackageTest::Reply{200, "late", "", std::string::npos}; });
        held.hold();
        run(engine, "Quadron.Instance():httpAsyncGet(7, '" + held.url("/slow") + "', {})");
        ASSERT_TRUE(held.waitForRequests(1));
    }
    // Every transfer ends, its answer handed over, and a fresh thread takes later requests.
    void endTransfers()
    {
        transfers.reset();
        QUADRON::ClientHttpRequest::setTransferThread(&transfers.emplace());
    }

    HttpTest::RecordingHttpServer host;
    std::optional<Platform::HttpTransferThread> transfers;
};

TEST_F(CGameHttpTest, AScriptRequestIsAnsweredAsAnHttpResponseEventInALaterFrame)
{
    HttpTest::RawHttpResponder other("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"coin\":5}");
    LUA_REGISTER::LuaEngine& engine = startWorld();
    run(engine, "Quadron.Instance():httpAsyncGet(7, '" + other.url("/shop") + "', {{'page', '2'}})");
    EXPECT_EQ(eval(engine, "#got"), "0") << "not in the frame that sent it";
    framesUntilEvents(engine, 1);
    EXPECT_EQ(eval(engine, "got[1]"), "http_response|7|{\"coin\":5}");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].rfind("GET /shop?page=2 HTTP/1.1\r\n", 0), 0u) << other.requests()[0];
}

TEST_F(CGameHttpTest, AByKeyRequestGoesToTheShellsHostWithTheUsersIdentityAndTheTokenStaysThere)
{
    HttpTest::RecordingHttpServer foreign;
    LUA_REGISTER::LuaEngine& engine = startWorld();
    run(engine, "Quadron.Instance():httpGetByKey('GetUserDetail', {'42'}, 8, {}) "
                "Quadron.Instance():httpAsyncGet(9, '" + foreign.url("/elsewhere") + "', {})");
    framesUntilEvents(engine, 2);
    run(engine, "table.sort(got)"); // the two answers come in either order
    EXPECT_EQ(eval(engine, "table.concat(got, ' ')"), "http_response|8|ok http_response|9|ok");

    const HttpTest::ReceivedRequest byKey = host.last();
    EXPECT_EQ(byKey.target, "/friend/api/v1/friends/42");
    EXPECT_EQ(byKey.header("userId"), "4242");
    EXPECT_EQ(byKey.header("language"), "en_US");
    EXPECT_EQ(byKey.header("Access-Token"), "user-token-9");
    const HttpTest::ReceivedRequest elsewhere = foreign.last();
    EXPECT_EQ(elsewhere.path, "/elsewhere");
    EXPECT_EQ(elsewhere.header("userId"), "4242");
    EXPECT_FALSE(elsewhere.hasHeader("Access-Token"));
}

TEST_F(CGameHttpTest, AnAnswerAfterTheGameEndedReachesNothingOfIt)
{
    MapPackageTest::PackageServer held;
    ASSERT_NO_FATAL_FAILURE(sendHeldRequest(startWorld(), held));

    // The application object, and the queue the answer would have come back through, go too.
    game->DestroyGame();
    ZEPH::Singleton<GameClient::CGame>::destroy();
    game = ZEPH::Singleton<GameClient::CGame>::create();
    held.release();
    endTransfers();
    EXPECT_EQ(QUADRON::ClientHttpRequest::installedAnswers(), nullptr);
}

TEST_F(CGameHttpTest, ARestartedGameHearsItsOwnAnswersButNoneOfTheOldGames)
{
    MapPackageTest::PackageServer held;
    ASSERT_NO_FATAL_FAILURE(sendHeldRequest(startWorld(), held));

    const ZEPH::String games = startParameter().gameRootDir;
    game->postEventHandler([this, games] { game->restartGame(games, "g1", 0, false); });
    frame();
    frame();
    ASSERT_FALSE(game->isResetRequested());
    held.release();
    endTransfers();

    LUA_REGISTER::LuaEngine& engine = enterWorld();
    run(engine, "Quadron.Instance():httpGetByKey('GetUserDetail', {'43'}, 8, {})");
    framesUntilEvents(engine, 1);
    frame();
    EXPECT_EQ(eval(engine, "table.concat(got, ' ')"), "http_response|8|ok");
    EXPECT_EQ(host.last().header("Access-Token"), "user-token-9") << "the restart keeps the shell's values";
}
}
