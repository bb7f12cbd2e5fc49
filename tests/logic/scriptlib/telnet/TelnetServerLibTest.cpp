#include "logic/scriptlib/telnet/TelnetServerLib.h"

#include "logic/scriptlib/telnet/ScriptSockets.h"
#include "logic/scriptlib/telnet/TelnetServer.h"
#include "platform/net/Socket.h"
#include "platform/net/SocketPoll.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/scriptlib/TimeLimitedScriptTest.h"
#include "tests/support/HeldLoopbackPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using Platform::Socket;
using Platform::SocketHandle;
using QUADRON::TelnetServer;

namespace
{
using Clock = std::chrono::steady_clock;
// Generous: the machine may be loaded; a passing test never waits this long.
constexpr auto PatienceLimit = std::chrono::seconds(10);

const std::string Iac = "\xff";
const std::string Will = "\xfb";
const std::string Wont = "\xfc";
const std::string Do = "\xfd";
const std::string Dont = "\xfe";

class TelnetServerLib : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        L = luaL_newstate();
        luaL_openlibs(L);
        luaL_requiref(L, "telnetserver", luaopen_telnetserver, 0);
        lua_setglobal(L, "ts");
        ASSERT_EQ(run("listener = ts.create(); port = ts.listen(listener, '127.0.0.1', 0)"), "");
        lua_getglobal(L, "port");
        m_nPort = static_cast<std::uint16_t>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        ASSERT_NE(m_nPort, 0);
    }

    void TearDown() override
    {
        run("if server then pcall(server.close, server) end ts.close(listener)");
        Socket::close(m_peer);
        lua_close(L);
    }

    // Runs a chunk; answers its error message, empty on success.
    std::string run(const std::string& code)
    {
        if (luaL_dostring(L, code.c_str()) == LUA_OK)
            return {};
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }

    // Connects the test's peer and serves the accepted socket.
    void connectServedPeer()
    {
        m_peer = Socket::create(Socket::Kind::Stream);
        ASSERT_TRUE(Socket::connect(m_peer, "127.0.0.1", m_nPort));
        ASSERT_EQ(run("conn, from = ts.accept(listener) server = ts.newserver(conn) server:start()"), "");
    }

    void peerSends(const std::string& bytes)
    {
        ASSERT_EQ(Socket::send(m_peer, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
    }

    std::string peerReceives(std::size_t count)
    {
        std::string received;
        const auto deadline = Clock::now() + PatienceLimit;
        while (received.size() < count && Clock::now() < deadline)
        {
            Platform::SocketPollEntry entry;
            entry.handle = m_peer;
            entry.wantRead = true;
            if (Platform::SocketPoll::wait(&entry, 1, 50) <= 0)
                continue;
            char block[256];
            const long got = Socket::receive(m_peer, block, count - received.size());
            if (got <= 0)
                break;
            received.append(block, static_cast<std::size_t>(got));
        }
        return received;
    }

    static bool closedByItsPeer(SocketHandle socket)
    {
        const auto deadline = Clock::now() + PatienceLimit;
        while (Clock::now() < deadline)
        {
            Platform::SocketPollEntry entry;
            entry.handle = socket;
            entry.wantRead = true;
            char byte = 0;
            if (Platform::SocketPoll::wait(&entry, 1, 50) > 0 && Socket::receive(socket, &byte, 1) <= 0)
                return true;
        }
        return false;
    }

    // Polls readbuff as a script does until count bytes came; also notes the last running flag.
    std::string scriptReads(std::size_t count)
    {
        std::string received;
        const auto deadline = Clock::now() + PatienceLimit;
        while (received.size() < count && Clock::now() < deadline)
        {
            readOnce(received);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return received;
    }

    void readOnce(std::string& received)
    {
        EXPECT_EQ(run("data, running = server:readbuff()"), "");
        lua_getglobal(L, "data");
        if (lua_isstring(L, -1))
            received.append(lua_tostring(L, -1), lua_rawlen(L, -1));
        lua_pop(L, 1);
    }

    bool globalBoolean(const char* name)
    {
        lua_getglobal(L, name);
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }

    bool waitUntilTrue(const std::string& expression)
    {
        const auto deadline = Clock::now() + PatienceLimit;
        while (Clock::now() < deadline)
        {
            EXPECT_EQ(run("probe = " + expression), "");
            if (globalBoolean("probe"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    lua_State* L = nullptr;
    std::uint16_t m_nPort = 0;
    SocketHandle m_peer = Platform::InvalidSocket;
};
}

TEST_F(TelnetServerLib, ModuleHasItsFunctionsAndTheServerMetatable)
{
    ASSERT_EQ(run("for _, name in ipairs{'create', 'listen', 'accept', 'newserver', 'connect', 'noblock', 'close',"
                  " 'getip', 'sendto', 'recvfrom', 'transfer'} do assert(type(ts[name]) == 'function', name) end"
                  " assert(ts.mt == debug.getregistry().TS and ts.mt.__index == ts.mt)"
                  " for _, name in ipairs{'start', 'readbuff', 'write', 'rawwrite', 'close', 'setoption',"
                  " 'getoption'} do assert(type(ts.mt[name]) == 'function', name) end"),
              "");
}

TEST_F(TelnetServerLib, AcceptReportsThePeerAndEchoesBytes)
{
    connectServedPeer();
    ASSERT_EQ(run("assert(from:match('^127%.0%.0%.1:%d+$'), from)"), "");
    peerSends("hello");
    EXPECT_EQ(scriptReads(5), "hello");
    ASSERT_EQ(run("assert(server:write('wor') and server:rawwrite('ld'))"), "");
    EXPECT_EQ(peerReceives(5), "world");
}

TEST_F(TelnetServerLib, CommandSplitAcrossSegmentsIsHandledWhenItsCodeArrives)
{
    connectServedPeer();
    peerSends("x" + Iac + Will);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    peerSends("\x01y");
    EXPECT_EQ(scriptReads(2), "xy");
    EXPECT_EQ(peerReceives(3), Iac + Dont + "\x01");
}

TEST_F(TelnetServerLib, OptionRequestInTheMiddleOfTextIsTakenOutAndRefused)
{
    testing::internal::CaptureStdout();
    connectServedPeer();
    peerSends("ab" + Iac + Do + "\x03" + "cd");
    const std::string read = scriptReads(4);
    const std::string answer = peerReceives(3);
    run("server:close() server = nil");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(read, "abcd");
    EXPECT_EQ(answer, Iac + Wont + "\x03");
    EXPECT_NE(printed.find("[telnet] code:3 remote:0 open:1 openable:0\r\n"), std::string::npos) << printed;
}

TEST_F(TelnetServerLib, OwnRequestAnsweredByThePeerOpensTheOptionWithoutReply)
{
    connectServedPeer();
    ASSERT_EQ(run("server:setoption(1, false, true)"), "");
    EXPECT_EQ(peerReceives(3), Iac + Will + "\x01");
    ASSERT_EQ(run("assert(not server:getoption(1, false))"), "");
    peerSends(Iac + Do + "\x01");
    EXPECT_TRUE(waitUntilTrue("server:getoption(1, false)"));
    ASSERT_EQ(run("assert(not server:getoption(1, true)) server:write('ok')"), "");
    EXPECT_EQ(peerReceives(2), "ok");
}

TEST_F(TelnetServerLib, IacIacAndOtherCommandsStayInTheInput)
{
    connectServedPeer();
    // NOP goes; IAC IAC and IAC with an unknown command stay.
    peerSends("a" + Iac + Iac + "b" + Iac + "\xf1" + "c" + Iac + "\xf0" + "d");
    EXPECT_EQ(scriptReads(8), "a" + Iac + Iac + "bc" + Iac + "\xf0" + "d");
}

TEST_F(TelnetServerLib, PeerStalledInsideACommandBlocksNeitherReadsNorClose)
{
    connectServedPeer();
    peerSends("a" + Iac + Will);
    EXPECT_EQ(scriptReads(1), "a");
    std::string more;
    for (int i = 0; i < 300; ++i)
        readOnce(more);
    EXPECT_EQ(more, "");
    EXPECT_TRUE(globalBoolean("running"));
    ASSERT_EQ(run("server:close()"), "");
    EXPECT_NE(run("server:readbuff()").find("server closed"), std::string::npos);
    EXPECT_NE(run("server:close()").find("server closed"), std::string::npos);
    run("server = nil");
}

TEST_F(TelnetServerLib, PeerClosingStopsTheServerButLeavesItsInput)
{
    connectServedPeer();
    peerSends("bye");
    Socket::close(m_peer);
    m_peer = Platform::InvalidSocket;
    std::string received;
    const auto deadline = Clock::now() + PatienceLimit;
    do
    {
        readOnce(received);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (globalBoolean("running") && Clock::now() < deadline);
    EXPECT_FALSE(globalBoolean("running"));
    readOnce(received);
    EXPECT_EQ(received, "bye");
    ASSERT_EQ(run("assert(server:write('x') == false)"), "");
}

// A peer that takes nothing cannot make the script's writes pile up without end (a count past
// the int range was also cut down and the write then reported as whole).
TEST_F(TelnetServerLib, AWritePastWhatMayWaitForThePeerIsRefused)
{
    connectServedPeer();
    const std::size_t before = LogCapture::countContaining("refused: with what still waits for the peer");
    ASSERT_EQ(run("assert(server:write(string.rep('x', " + std::to_string(TelnetServer::MaxBufferedBytes + 1) +
                  ")) == false)"),
              "");
    EXPECT_EQ(LogCapture::countContaining("refused: with what still waits for the peer"), before + 1);
    ASSERT_EQ(run("assert(server:write('ok'))"), "");
    EXPECT_EQ(peerReceives(2), "ok");
}

// A peer that sends more than may wait while the script reads nothing: the server holds the
// bound, the rest waits in the system, and none of it is lost once the script reads.
TEST_F(TelnetServerLib, MoreInputThanMayWaitArrivesWholeAsTheScriptReads)
{
    connectServedPeer();
    const std::string sent(static_cast<std::size_t>(TelnetServer::MaxBufferedBytes) + 4096, 'p');
    for (std::size_t done = 0; done < sent.size();)
    {
        const long count = Socket::send(m_peer, sent.data() + done, sent.size() - done);
        ASSERT_GT(count, 0);
        done += static_cast<std::size_t>(count);
    }
    std::string first;
    while (first.empty())
        readOnce(first);
    EXPECT_LE(first.size(), static_cast<std::size_t>(TelnetServer::MaxBufferedBytes));
    const std::string rest = scriptReads(sent.size() - first.size());
    EXPECT_EQ(first.size() + rest.size(), sent.size());
    EXPECT_EQ(first + rest, sent);
}

TEST_F(TelnetServerLib, StartTwicePrintsOnceAndCloseOfANeverStartedServerWorks)
{
    testing::internal::CaptureStdout();
    connectServedPeer();
    ASSERT_EQ(run("server:start()"), "");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "[telnet] already started!\r\n");
    ASSERT_EQ(run("local idle = ts.newserver(ts.create()) idle:close()"
                  " assert(not pcall(idle.write, idle, 'x'))"),
              "");
}

TEST_F(TelnetServerLib, OptionCodesOutsideTheTableAreRefused)
{
    connectServedPeer();
    for (const char* call : {"server:setoption(256, false, true)", "server:setoption(-1, true, false)",
                             "server:getoption(1000, false)"})
    {
        SCOPED_TRACE(call);
        EXPECT_NE(run(call).find("option code must be 0 to 255"), std::string::npos);
    }
    EXPECT_EQ(run("server:setoption(255, true, true) assert(server:getoption(0, false) == false)"), "");
}

TEST_F(TelnetServerLib, ListenRefusesAddressesOtherThanLoopback)
{
    const std::size_t before = LogCapture::countContaining("only loopback addresses are allowed");
    ASSERT_EQ(run("local s = ts.create() local n = select('#', ts.listen(s, '10.1.2.3', 0))"
                  " local m = select('#', ts.listen(s, '0.0.0.0', 0)) ts.close(s) assert(n == 0 and m == 0)"),
              "");
    EXPECT_EQ(LogCapture::countContaining("only loopback addresses are allowed"), before + 2);
    EXPECT_NE(run("ts.listen(ts.create(), '127.0.0', 0)").find("bad argument #2 to 'listen' (127.0.0)"),
              std::string::npos);
    EXPECT_NE(run("ts.connect('nohost', 1)").find("bad argument #1 to 'connect' (nohost)"), std::string::npos);
}

TEST_F(TelnetServerLib, ConnectToAClosedPortGivesNothing)
{
    ASSERT_EQ(run("local s = ts.create() local p = ts.listen(s, '127.0.0.1', 0, true) ts.close(s)"
                  " assert(select('#', ts.connect('127.0.0.1', p)) == 0)"
                  " local c = assert(ts.connect('127.0.0.1', port)) ts.close(c)"),
              "");
}

TEST_F(TelnetServerLib, SendThatWouldBlockCountsZero)
{
    ASSERT_EQ(run("local c = assert(ts.connect('127.0.0.1', port)) ts.noblock(c, true)"
                  " local block = string.rep('z', 1 << 20) local complete, count"
                  " for i = 1, 1000 do complete, count = ts.sendto(c, block) if count == 0 then break end end"
                  " ts.close(c) assert(complete == false and count == 0, tostring(count))"),
              "");
}

TEST_F(TelnetServerLib, DatagramsTravelWithTheirSender)
{
    ASSERT_EQ(run("local a, b = ts.create(true), ts.create(true)"
                  " local pa = assert(ts.listen(a, '127.0.0.1', 0, true)) local pb = ts.listen(b, '127.0.0.1', 0, true)"
                  " assert(select('#', ts.recvfrom(a)) == 0)"
                  " assert(ts.sendto(b, 'ping', '127.0.0.1', pa))"
                  " local data, from for i = 1, 10000 do data, from = ts.recvfrom(a) if data then break end end"
                  " ts.close(a) ts.close(b)"
                  " assert(data == 'ping' and from == '127.0.0.1:' .. pb, tostring(from))"),
              "");
}

TEST_F(TelnetServerLib, TransferRelaysBetweenTwoConnections)
{
    m_peer = Socket::create(Socket::Kind::Stream);
    const SocketHandle other = Socket::create(Socket::Kind::Stream);
    ASSERT_TRUE(Socket::connect(m_peer, "127.0.0.1", m_nPort));
    ASSERT_TRUE(Socket::connect(other, "127.0.0.1", m_nPort));
    ASSERT_EQ(run("local a = ts.accept(listener) local b = ts.accept(listener) ts.transfer(a, b)"), "");
    const std::string text = "relayed";
    ASSERT_EQ(Socket::send(other, text.data(), text.size()), static_cast<long>(text.size()));
    EXPECT_EQ(peerReceives(text.size()), text);
    // The relay closes both of its sockets, the one to other last: their room is free again for
    // the tests after this one.
    Socket::close(std::exchange(m_peer, Platform::InvalidSocket));
    EXPECT_TRUE(closedByItsPeer(other));
    Socket::close(other);
}

// Socket numbers are the process's file descriptors: a number the module did not hand to this
// state (here a pipe standing for one of the engine's files, also written past the int range so
// that a cast would cut it down to the pipe) is refused by every call that takes a socket.
TEST_F(TelnetServerLib, NumbersItDidNotHandOutReachNoneOfTheProcesssFiles)
{
    int engineFile[2];
    ASSERT_EQ(::pipe(engineFile), 0);
    const char* const calls[] = {
        "ts.close(N)",
        "ts.noblock(N, true)",
        "assert(select('#', ts.accept(N)) == 0)",
        "assert(ts.newserver(N) == nil)",
        "assert(select('#', ts.listen(N, '127.0.0.1', 0)) == 0)",
        "local complete, count = ts.sendto(N, 'x') assert(complete == false and count == -1)",
        "assert(select('#', ts.recvfrom(N)) == 0)",
        "ts.transfer(N, listener)",
        "ts.transfer(listener, N)",
    };
    const std::string refusal = "is no socket of this script";
    for (const long long number : {static_cast<long long>(engineFile[0]), (1LL << 32) + engineFile[0]})
    {
        for (const char* call : calls)
        {
            std::string code = call;
            code.replace(code.find('N'), 1, std::to_string(number));
            SCOPED_TRACE(code);
            const std::size_t before = LogCapture::countContaining(refusal);
            EXPECT_EQ(run(code), "");
            EXPECT_EQ(LogCapture::countContaining(refusal), before + 1);
        }
    }
    EXPECT_EQ(::fcntl(engineFile[0], F_GETFL) & O_NONBLOCK, 0);
    ASSERT_EQ(::write(engineFile[1], "k", 1), 1);
    char got = 0;
    EXPECT_EQ(::read(engineFile[0], &got, 1), 1);
    EXPECT_EQ(got, 'k');
    ::close(engineFile[0]);
    ::close(engineFile[1]);
}

TEST_F(TelnetServerLib, ASocketClosedOrRelayedToItselfIsRefused)
{
    const std::size_t closedBefore = LogCapture::countContaining("is no socket of this script");
    ASSERT_EQ(run("local s = ts.create() ts.close(s) ts.close(s)"), "");
    EXPECT_EQ(LogCapture::countContaining("is no socket of this script"), closedBefore + 1);

    const std::size_t relayBefore = LogCapture::countContaining("cannot be relayed to itself");
    ASSERT_EQ(run("local c = assert(ts.connect('127.0.0.1', port)) ts.transfer(c, c)"
                  " assert(ts.sendto(c, 'x')) ts.close(c)"),
              "");
    EXPECT_EQ(LogCapture::countContaining("cannot be relayed to itself"), relayBefore + 1);
}

TEST_F(TelnetServerLib, SocketsAStateStillHoldsCloseWithIt)
{
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    luaL_requiref(other, "telnetserver", luaopen_telnetserver, 1);
    // One socket held by the state, one by a server it never started.
    ASSERT_EQ(luaL_dostring(other, "idle = telnetserver.create() local s = telnetserver.create()"
                                   " server = telnetserver.newserver(s) return idle, s"),
              LUA_OK);
    const int held[] = {static_cast<int>(lua_tointeger(other, -2)), static_cast<int>(lua_tointeger(other, -1))};
    for (const int socket : held)
    {
        ASSERT_GE(socket, 0);
        EXPECT_NE(::fcntl(socket, F_GETFD), -1) << socket;
    }
    lua_close(other);
    for (const int socket : held)
        EXPECT_EQ(::fcntl(socket, F_GETFD), -1) << socket;
}

// Beside the table above: a real connection of the program, whose bytes a forged write would
// change, and a socket the script gave to a server, which is the server's to close now.
TEST_F(TelnetServerLib, TheProgramsConnectionAndASocketHandedToAServerAreNotTheScripts)
{
    m_peer = Socket::create(Socket::Kind::Stream);
    ASSERT_TRUE(Socket::connect(m_peer, "127.0.0.1", m_nPort));
    const std::string own = std::to_string(m_peer);
    ASSERT_EQ(run("conn = ts.accept(listener) relayed = ts.create() server = ts.newserver(relayed)"), "");
    const std::string calls[] = {
        "ts.sendto(" + own + ", 'forged')",
        "ts.recvfrom(" + own + ")",
        "ts.close(" + own + ")",
        "ts.sendto(relayed, 'x')",
        "ts.close(relayed)",
    };
    const std::string refusal = "is no socket of this script";
    for (const std::string& call : calls)
    {
        SCOPED_TRACE(call);
        const std::size_t before = LogCapture::countContaining(refusal);
        EXPECT_EQ(run(call), "");
        EXPECT_EQ(LogCapture::countContaining(refusal), before + 1);
    }
    peerSends("own");
    ASSERT_EQ(run("received = ''"), "");
    EXPECT_TRUE(waitUntilTrue("(function() local data = ts.recvfrom(conn) received = received .. (data or '')"
                              " return #received >= 3 end)()"));
    ASSERT_EQ(run("ts.close(conn)"), "");
    lua_getglobal(L, "received");
    EXPECT_STREQ(lua_tostring(L, -1), "own");
    lua_pop(L, 1);
}

// A script's loop of new sockets stops at the module's bound, so the program keeps descriptors of
// its own, and a connect at the bound reaches no host; a socket closed, or one whose server is
// gone, makes room for one more.
TEST_F(TelnetServerLib, ScriptsHoldABoundedNumberOfSocketsOpen)
{
    const std::size_t refusedBefore = LogCapture::countContaining("the most they may; refused another");
    ASSERT_EQ(run("held = {} for i = 1, 1000 do local s = ts.create() if s < 0 then break end held[#held + 1] = s end"
                  " idle = ts.newserver(table.remove(held))"),
              "");
    lua_getglobal(L, "held");
    // The fixture's listener and the idle server's socket are open too.
    EXPECT_GT(lua_rawlen(L, -1), 0u);
    EXPECT_LE(lua_rawlen(L, -1) + 2, QUADRON::ScriptSockets::MostOpen);
    lua_pop(L, 1);
    EXPECT_EQ(LogCapture::countContaining("the most they may; refused another"), refusedBefore + 1);
    EXPECT_EQ(run("assert(select('#', ts.connect('127.0.0.1', port)) == 0)"), "");
    // The refused connect reached no peer: the listener has no connection waiting.
    EXPECT_EQ(run("ts.close(table.remove(held)) ts.noblock(listener, true)"
                  " assert(select('#', ts.accept(listener)) == 0) ts.noblock(listener, false)"
                  " local s = ts.create() assert(s >= 0) held[#held + 1] = s"),
              "");
    EXPECT_EQ(run("assert(ts.create() < 0) idle:close() local s = ts.create() assert(s >= 0) assert(ts.create() < 0)"
                  " ts.close(s) for _, s in ipairs(held) do ts.close(s) end"),
              "");
}

namespace
{
// A state of its own with the module, as another game's or the client's.
lua_State* newModuleState()
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    luaL_requiref(state, "telnetserver", luaopen_telnetserver, 1);
    lua_pop(state, 1);
    return state;
}

// How many sockets the state's loop of creates got before a refusal; the first is "kept".
lua_Integer takeSockets(lua_State* state)
{
    if (luaL_dostring(state, "held = held or {} for i = 1, 1000 do local s = telnetserver.create() if s < 0 then break"
                             " end held[#held + 1] = s end kept = held[1] return #held") != LUA_OK)
        return -1;
    const lua_Integer taken = lua_tointeger(state, -1);
    lua_pop(state, 1);
    return taken;
}
}

// A game whose scripts end with sockets still open leaves no room taken from the games after it:
// its state's close closes them and gives their room back. Two states fill the process here.
TEST_F(TelnetServerLib, AClosedStateGivesTheRoomOfItsSocketsBack)
{
    lua_State* game = newModuleState();
    lua_State* other = newModuleState();
    EXPECT_EQ(takeSockets(game), static_cast<lua_Integer>(QUADRON::ScriptSockets::MostOpenOfAState));
    EXPECT_GT(takeSockets(other), 0);
    lua_getglobal(game, "kept");
    const auto kept = static_cast<int>(lua_tointeger(game, -1));
    lua_pop(game, 1);
    EXPECT_EQ(run("assert(ts.create() < 0)"), "");
    lua_close(game);
    EXPECT_EQ(::fcntl(kept, F_GETFD), -1);
    EXPECT_EQ(run("local s = ts.create() assert(s >= 0) ts.close(s)"), "");
    lua_close(other);
}

// One state holds at most its share of the process's sockets, those it handed to a server
// among them, so another state (the client's own beside a game) still gets some; a server's
// close gives its state's room back.
TEST_F(TelnetServerLib, AStateHoldsOnlyItsShareOfTheProcesssSockets)
{
    lua_State* game = newModuleState();
    ASSERT_EQ(luaL_dostring(game, "server = telnetserver.newserver(telnetserver.create())"), LUA_OK);
    const std::size_t refusedBefore = LogCapture::countContaining("their share of the process's");
    EXPECT_EQ(takeSockets(game), static_cast<lua_Integer>(QUADRON::ScriptSockets::MostOpenOfAState) - 1);
    EXPECT_EQ(LogCapture::countContaining("their share of the process's"), refusedBefore + 1);
    EXPECT_EQ(run("local s = ts.create() assert(s >= 0) ts.close(s)"), "");
    EXPECT_EQ(luaL_dostring(game, "assert(telnetserver.create() < 0) server:close()"
                                  " assert(telnetserver.create() >= 0)"),
              LUA_OK);
    lua_close(game);
}

namespace
{
// A game's state with the module as "ts", whose calls have a time limit of 300 ms.
class TelnetServerLibInAGame : public TimeLimitedScriptTest
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        openState("telnetserver", luaopen_telnetserver, "ts");
    }
};

// The lowest descriptor number free: one the module failed to close would take it.
int lowestFreeDescriptor()
{
    const int probe = ::dup(0);
    ::close(probe);
    return probe;
}
}

// A host that never answers (a listener whose backlog is full drops the handshake) holds a game's
// connect no longer than the call's limit, at once or in a loop: the socket is closed, the refusal
// logged and the script stopped. A listener that answers is connected as before.
TEST_F(TelnetServerLibInAGame, AConnectToAHostThatNeverAnswersEndsAtTheCallsLimit)
{
    const TestSupport::UnansweringLoopbackHost full;
    ASSERT_NE(full.port(), 0);
    setGlobal("full", full.port());
    const char* const connects[] = {
        "ts.connect('127.0.0.1', full)",
        "while true do pcall(ts.connect, '127.0.0.1', full) end",
    };
    for (const char* connect : connects)
    {
        SCOPED_TRACE(connect);
        const int freeBefore = lowestFreeDescriptor();
        const std::size_t refusedBefore = LogCapture::countContaining("did not answer within the script's time limit");
        EXPECT_NE(call(connect).find("the script ran past its time limit of 300 ms"), std::string::npos);
        EXPECT_EQ(LogCapture::countContaining("did not answer within the script's time limit"), refusedBefore + 1);
        EXPECT_EQ(lowestFreeDescriptor(), freeBefore);
    }
    ASSERT_EQ(call("listener = ts.create() port = ts.listen(listener, '127.0.0.1', 0)"), "");
    EXPECT_EQ(call("local c = assert(ts.connect('127.0.0.1', port)) ts.close(c) ts.close(listener)"), "");
}

// Name look-ups wait as the script's own time and give what they gave before.
TEST_F(TelnetServerLibInAGame, GetipFindsLocalNames)
{
    EXPECT_EQ(call("assert(ts.getip('localhost') == '127.0.0.1') assert(select('#', ts.getip('nohost.invalid')) == 0)"),
              "");
}
