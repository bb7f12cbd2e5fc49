/*
 * Feeds hand-made packets into a dispatch filled by ClientNetwork::registerPacketHandlers and
 * checks what the handlers send on: events, reports and calls to the shell, script events, world
 * state and log lines. SetUp puts the world, the main player and the recording shell in place, and
 * deliver empties the records before it hands over a packet, so an expectation sees the effects of
 * the latest packet alone. Captured log lines are not emptied, so tests take a count first and
 * compare the growth. Tests that hide the world give it back before they end.
 */
#include "tests/client/network/ClientNetworkTestSupport.h"

#include "client/entity/ControlBase.h"
#include "logic/event/ApplicationEvents.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/WorldTickClock.h"

#include <array>

namespace ClientNetworkTest
{
namespace
{
using QUADRON::DataPacket;
using QUADRON::WorldTickClock;

// Also what the application hands on to the shell for another game and the application result.
class ApplicationShell : public RecordingShell
{
public:
    void resetGameAddr(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                       const ZEPH::String& address, const ZEPH::String& attributes) override
    {
        // The brackets make an empty address visible as "[]".
        calls.push_back("resetGameAddr:" + std::to_string(targetUserId) + ":" + std::string(gameType) + ":" +
                        std::string(mapId) + ":[" + std::string(address) + "]:" + std::string(attributes));
    }
    void onAppExpResult(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth,
                        std::int32_t fifth, std::int32_t sixth, std::int32_t seventh) override
    {
        std::string text = "onAppExpResult";
        for (const std::int32_t value : {first, second, third, fourth, fifth, sixth, seventh})
            text += ":" + std::to_string(value);
        calls.push_back(text);
    }
    Trace calls;
};

// The handlers as the client registers them, on a registry of their own: the fixture's network
// has test handlers in place of some of them.
class ConnectionPacketHandlers : public NetworkFixture
{
protected:
    // The base goes first: it installs the plain shell, which appShell then replaces, and creates
    // the Quadron that createWorldWithMainPlayer needs. The added subscriptions join the base's
    // list, so its TearDown ends them as well.
    void SetUp() override
    {
        NetworkFixture::SetUp();
        GameClient::CGame::Instance()->setShellInterface(&appShell);
        ClientNetwork::registerPacketHandlers(dispatch);
        createWorldWithMainPlayer();
        // Kept as a WorldClient because the fixture's world is a plain World pointer, which could
        // not be assigned back to the Quadron.
        clientWorld = QUADRON::Quadron::Instance()->world;
        subscribe<QUADRON::APPLICATION::LoginSuccEvent>("LoginSucc");
        subscribe<QUADRON::APPLICATION::LoginTokenErrorEvent>("LoginTokenError");
        subscribe<QUADRON::APPLICATION::BeKickedEvent>("BeKicked");
        subscribe<QUADRON::APPLICATION::LoginGetUserAttrFailEvent>("LoginGetUserAttrFail");
        subscribe<QUADRON::APPLICATION::ServerQuittingEvent>("ServerQuitting");
        subscribe<QUADRON::APPLICATION::LoginTargetNotExistEvent>("LoginTargetNotExist");
        subscribe<QUADRON::APPLICATION::LoginFailureEvent>("LoginFailure");
        subscribe<QUADRON::APPLICATION::CheckCSVersionSuccEvent>("CheckCSVersionSucc");
        subscribe<QUADRON::APPLICATION::CheckCSVersionFailEvent>("CheckCSVersionFail");
    }

    template <typename T>
    void deliver(std::shared_ptr<T> typed)
    {
        trace.clear();
        appShell.reports.clear();
        appShell.calls.clear();
        // Runs through the fixture's own world pointer, so it works even while withoutWorld(true)
        // hides the world from the Quadron.
        runScript("events = {}");
        std::shared_ptr<DataPacket> packet = std::move(typed);
        dispatch.handlePacket(packet);
    }

    template <typename T>
    static std::shared_ptr<T> make()
    {
        return std::shared_ptr<T>(new T());
    }

    // A clock that stands still the given ms after its start (and base), which is counter 0.
    WorldTickClock& stillClockAt(std::int64_t ms)
    {
        // ms is captured by value because the clock calls the function after this method has
        // returned.
        auto clock = std::make_unique<WorldTickClock>([ms] { return ms * WorldTickClock::NsPerMs; },
                                                      WorldTickClock::NsPerSecond);
        // Taken before the move leaves clock empty. The reference holds only until the world gets
        // another clock or none.
        WorldTickClock& held = *clock;
        world->setTickClock(std::move(clock));
        return held;
    }

    // Both reports carry the same code, and their order counts since traces are compared whole:
    // "8" gives the error code report ending in "sample 8", then the status report ending the same
    // way.
    static Trace statusReport(const char* code)
    {
        return {std::string("korvex_game_error_code_new=sample ") + code,
                std::string("korvex_enter_game_status_new=sample ") + code};
    }

    // Taken from the client world object and given back to show handlers without a world.
    void withoutWorld(bool gone) { QUADRON::Quadron::Instance()->world = gone ? nullptr : clientWorld; }

    ApplicationShell appShell;
    QUADRON::WorldClient* clientWorld = nullptr;
    QUADRON::S2CPacketDispatch dispatch;
};

// Bears the login result's id without being of that class, so the login handler is found by id and
// the cast to its packet type must fail.
class ImpostorPacket : public DataPacket
{
public:
    unsigned short getPacketId() const override { return QUADRON::emS2CLoginResult; }
};

TEST_F(ConnectionPacketHandlers, TheRegistryHoldsEveryIdUpToTheLastAndChecksTheClass)
{
    EXPECT_EQ(dispatch.getHandlerCount(), 204u);
    const std::size_t missing = LogCapture::countContaining("can not find handler for packet id=");
    deliver(make<QUADRON::S2CPacketCheckCSVersionResult>());
    deliver(make<QUADRON::S2CPacketGotoOtherGame>());
    EXPECT_EQ(LogCapture::countContaining("can not find handler for packet id="), missing);

    const std::size_t refused = LogCapture::countContaining("Failed to cast packet to ");
    deliver(std::make_shared<ImpostorPacket>());
    EXPECT_EQ(LogCapture::countContaining("Failed to cast packet to "), refused + 1);
    EXPECT_TRUE(trace.empty()) << "no login handler ran";
    EXPECT_TRUE(appShell.reports.empty());
}

TEST_F(ConnectionPacketHandlers, LoginResults)
{
    struct Case
    {
        std::int32_t code;
        bool withWorld;
        const char* event;
        Trace reports;
        std::string logLine;
    };
    const std::string refused = "recv S2CPacketLoginResult, login fail, result code=";
    const std::string unknown = "recv S2CPacketLoginResult, login fail, unknown result code=";
    // The number reported to the shell differs from the result code for most refusals: 2 is
    // reported as 8 and 5 as 33. Codes 7 and -1 share LoginFailure, report 9 and the "unknown" log
    // line.
    const Case cases[] = {
        {0, false, "LoginSucc", {}, "recv S2CPacketLoginResult, login succ"},
        {0, true, "LoginSucc", {}, "recv S2CPacketLoginResult, login succ"},
        {1, true, "LoginTokenError", statusReport("1"), refused + "1"},
        {2, true, "BeKicked", statusReport("8"), refused + "2"},
        {3, true, "LoginGetUserAttrFail", statusReport("15"), refused + "3"},
        {4, true, "ServerQuitting", statusReport("14"), refused + "4"},
        {5, true, "LoginTargetNotExist", statusReport("33"), refused + "5"},
        {7, true, "LoginFailure", statusReport("9"), unknown + "7"},
        {-1, true, "LoginFailure", statusReport("9"), unknown + "-1"},
    };
    // The application's hook, counted on the way.
    QUADRON::ClientNetworkGameHooks hooks = ClientNetwork::gameHooks();
    const QUADRON::ClientNetworkGameHooks applicationHooks = hooks;
    int waitsCleared = 0;
    hooks.clearEnterGameWait = [&] {
        ++waitsCleared;
        applicationHooks.clearEnterGameWait();
    };
    ClientNetwork::setGameHooks(hooks);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << (c.withWorld ? "" : ", no world"));
        // Only the Quadron loses the world; the test still sets and reads the flag through its own
        // pointer, also in the case without a world.
        withoutWorld(!c.withWorld);
        world->setNeedShowLuaErrorMessage(false);
        waitsCleared = 0;

        auto packet = make<QUADRON::S2CPacketLoginResult>();
        packet->resultCode = c.code;
        packet->needShowLuaErrorMessage = true;
        const std::size_t logged = LogCapture::countContaining(c.logLine);
        deliver(packet);
        EXPECT_EQ(trace, Trace{c.event});
        EXPECT_EQ(appShell.reports, c.reports);
        EXPECT_EQ(LogCapture::countContaining(c.logLine), logged + 1);
        EXPECT_EQ(waitsCleared, 1) << "every result ends the wait";
        // The packet asks for error messages in each case, but only a successful login with a
        // world may pass that on: code 0 without a world and code 3 with one both leave the flag
        // false.
        EXPECT_EQ(world->getNeedShowLuaErrorMessage(), c.code == 0 && c.withWorld);
    }
    withoutWorld(false);
    // The counting hook refers to locals of this test and is set through a static function, so it
    // has to be replaced before the test returns. The loop has only EXPECT checks, so this line is
    // reached after failures too.
    ClientNetwork::setGameHooks(applicationHooks);
}

TEST_F(ConnectionPacketHandlers, GameOverReportsRaisesAndLogsOut)
{
    struct Case
    {
        std::int32_t code;
        bool withMainPlayer;
        Trace reports;
    };
    // Codes 100 to 102 are reported as 30 to 32. Code 5 has no report, yet the script event, the
    // logout and the log line still follow. Without a main player only the script event falls
    // away.
    const Case cases[] = {
        {100, true, statusReport("30")}, {101, true, statusReport("31")}, {102, true, statusReport("32")},
        {5, true, {}},                   {100, false, statusReport("30")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << (c.withMainPlayer ? "" : ", no main player"));
        QUADRON::Quadron::Instance()->setMainPlayer(c.withMainPlayer ? player.get() : nullptr);
        auto packet = make<QUADRON::S2CPacketGameOver>();
        packet->resultCode = c.code;
        const std::size_t logouts = LogCapture::countContaining("logout");
        const std::size_t closing = LogCapture::countContaining("recv S2CPacketGameover " + std::to_string(c.code));
        deliver(packet);
        EXPECT_EQ(appShell.reports, c.reports);
        EXPECT_EQ(playerEvents(), c.withMainPlayer ? Trace{"gameOverEvent:" + std::to_string(c.code) + ":player"}
                                                   : Trace{});
        EXPECT_EQ(LogCapture::countContaining("logout"), logouts + 1);
        EXPECT_EQ(LogCapture::countContaining("recv S2CPacketGameover " + std::to_string(c.code)), closing + 1);
    }
}

TEST_F(ConnectionPacketHandlers, TimeSyncWithANegativeRoundTripOrWithoutAClockChangesNothing)
{
    WorldTickClock& clock = stillClockAt(900);
    auto late = make<QUADRON::S2CPacketSntp>();
    late->timeDelta = 0;
    late->serverTime = 1000;
    // Both counts are taken before the first delivery and compared after the third: three packets
    // received, none synced.
    const std::size_t received = LogCapture::countContaining("recv S2CPacketSntp");
    const std::size_t synced = LogCapture::countContaining("SyncTick now tick");
    deliver(late);
    EXPECT_EQ(clock.getElapsedMs(), 900);
    EXPECT_EQ(clock.getCurrentTick(), 0);

    // The old clock is given up here, so the reference must not be used again. The next delivery
    // meets a world without a clock, the last one no world at all.
    world->setTickClock(nullptr);
    deliver(late);
    withoutWorld(true);
    deliver(late);
    withoutWorld(false);
    EXPECT_EQ(LogCapture::countContaining("recv S2CPacketSntp"), received + 3);
    EXPECT_EQ(LogCapture::countContaining("SyncTick now tick"), synced);
}

TEST_F(ConnectionPacketHandlers, VersionCheck)
{
    auto accepted = make<QUADRON::S2CPacketCheckCSVersionResult>();
    accepted->success = 1;
    const std::size_t succeeded = LogCapture::countContaining("recv S2CPacketCheckCSVersionResult, check succ...");
    deliver(accepted);
    EXPECT_EQ(trace, Trace{"CheckCSVersionSucc"});
    EXPECT_TRUE(appShell.reports.empty());
    EXPECT_EQ(LogCapture::countContaining("recv S2CPacketCheckCSVersionResult, check succ..."), succeeded + 1);

    // success is left unset, so the refusal rests on the packet's default value.
    auto refused = make<QUADRON::S2CPacketCheckCSVersionResult>();
    refused->serverVersion = 10250;
    const std::string line = "recv S2CPacketCheckCSVersionResult, check version fail, cur version = " +
                             std::to_string(QUADRON::EngineVersionSetting::getEngineVersion()) +
                             ", server version = 10250";
    const std::size_t logged = LogCapture::countContaining(line);
    deliver(refused);
    EXPECT_EQ(trace, Trace{"CheckCSVersionFail"});
    EXPECT_EQ(appShell.reports, statusReport("10"));
    EXPECT_EQ(LogCapture::countContaining(line), logged + 1);
}

TEST_F(ConnectionPacketHandlers, ApplicationValuesOtherGameAndControlVersionReachTheirOwners)
{
    // Distinct values show a swapped argument, and the negative one and the largest signed 32-bit
    // number show a lost sign or a narrowed type.
    auto values = make<QUADRON::S2CPacketAppExpResult>();
    values->value1 = 1;
    values->value2 = -2;
    values->value3 = 3;
    values->value4 = 4;
    values->value5 = 5;
    values->value6 = 6;
    values->value7 = 2147483647;
    deliver(values);
    EXPECT_EQ(appShell.calls, Trace{"onAppExpResult:1:-2:3:4:5:6:2147483647"});

    auto other = make<QUADRON::S2CPacketGotoOtherGame>();
    other->targetUserId = 99;
    other->gameType = "g2";
    other->mapId = "m7";
    other->attr = "{\"a\":1}";
    deliver(other);
    EXPECT_EQ(appShell.calls, Trace{"resetGameAddr:99:g2:m7:[]:{\"a\":1}"}) << "always an empty address";

    auto version = make<QUADRON::S2CPacketPlayerCtrlVer>();
    // The largest unsigned 16-bit value, which a signed 16-bit field would turn into -1.
    version->controlVersion = 65535;
    deliver(version);
    EXPECT_EQ(QUADRON::Quadron::Instance()->playerControl->m_controlVersion, 65535);
}

TEST_F(ConnectionPacketHandlers, AScriptPacketReachesHandlePacketWhole)
{
    runScript("function handle_packet(data) received = data end");
    auto packet = make<QUADRON::S2CPacketScriptPacket>();
    // The zero byte in the middle needs the explicit length 3 here and the length from
    // lua_tolstring below; read as C strings, both sides would end after "a" and a cut packet
    // would pass.
    packet->data = ZEPH::String("a\0b", 3);
    deliver(packet);
    lua_State* L = world->getLuaState();
    lua_getglobal(L, "received");
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // If handle_packet did not run, received is nil and lua_tolstring gives null, from which no
    // std::string may be built, so the test stops here.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, length), std::string("a\0b", 3));
    lua_settop(L, 0);

    withoutWorld(true);
    const std::size_t logged = LogCapture::countContaining("S2CPacketScriptPacket world is nullptr, return");
    deliver(packet);
    withoutWorld(false);
    EXPECT_EQ(LogCapture::countContaining("S2CPacketScriptPacket world is nullptr, return"), logged + 1);
}
}
}
