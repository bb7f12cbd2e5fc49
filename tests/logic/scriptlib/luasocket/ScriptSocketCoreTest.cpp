#include "logic/scriptlib/luasocket/ScriptSocketCore.h"

#include "engine/script/ScriptDescriptors.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/scriptlib/TimeLimitedScriptTest.h"
#include "tests/support/HeldLoopbackPort.h"
#include "tests/support/OpenDescriptorCount.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>

namespace
{
constexpr const char* LimitError = "the script ran past its time limit of 300 ms";

// A game's state with LuaSocket as its scripts get it, whose calls have a time limit of 300 ms;
// "server" listens on "port" of the loopback address.
class ScriptSocketCore : public TimeLimitedScriptTest
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        openState("socket.core", QUADRON::ScriptSocketCore::open, "socket");
        ASSERT_EQ(call("server = assert(socket.tcp4()) assert(server:bind('127.0.0.1', 0)) assert(server:listen(8))"
                       " port = select(2, server:getsockname())"),
                  "");
    }
};
}

// A wait with no time-out of the script's (LuaSocket's default is for ever) holds a game's call no
// longer than its limit, also in a loop that catches errors: the call is stopped with the limit's
// error. The peers are local and never answer: a listener whose backlog is full, a connection
// nobody writes to, a listener nobody connects to, a datagram port nobody sends to.
TEST_F(ScriptSocketCore, AWaitWithoutATimeOutEndsAtTheCallsLimit)
{
    const TestSupport::UnansweringLoopbackHost full;
    ASSERT_NE(full.port(), 0);
    setGlobal("full", full.port());
    ASSERT_EQ(call("silent = assert(socket.connect('127.0.0.1', port)) datagrams = assert(socket.udp4())"
                   " assert(datagrams:setsockname('127.0.0.1', 0))"),
              "");
    const char* const waits[] = {
        "assert(socket.tcp4()):connect('127.0.0.1', full)",
        "socket.connect('127.0.0.1', full)",
        "silent:receive()",
        "silent:receive('*a')",
        "while true do pcall(silent.receive, silent, 10) end",
        "local quiet = assert(socket.tcp4()) quiet:bind('127.0.0.1', 0) quiet:listen() quiet:accept()",
        "datagrams:receive()",
        "datagrams:receivefrom()",
        "socket.select({datagrams}, nil)",
        "socket.sleep(1e300)",
    };
    for (const char* wait : waits)
    {
        SCOPED_TRACE(wait);
        EXPECT_NE(call(wait).find(LimitError), std::string::npos);
    }
    // The time-outs the script left are as they were: the waits set their own slices only.
    EXPECT_EQ(call("local block, total = silent:gettimeout() assert(block == -1 and total == -1)"), "");
}

// A time-out the script set stays its own: LuaSocket's answer at it, the time-out kept; data that
// came is received as before.
TEST_F(ScriptSocketCore, TheScriptsOwnTimeOutsAndAnswersStayLuaSockets)
{
    EXPECT_EQ(call("client = assert(socket.connect('127.0.0.1', port)) peer = assert(server:accept())"
                   " client:settimeout(0) assert(select(2, client:receive()) == 'timeout')"
                   " client:settimeout(0.02) local got, message, partial = client:receive(4)"
                   " assert(got == nil and message == 'timeout' and partial == '')"
                   " assert(client:gettimeout() == 0.02) client:settimeout(-1) client:settimeout(0.02, 't')"
                   " assert(select(2, client:receive()) == 'timeout') assert(select(2, client:gettimeout()) == 0.02)"
                   " assert(not pcall(client.receive, 42)) assert(not pcall(client.receive, socket.udp4()))"
                   " assert(peer:send('line\\nrest') == 9) assert(client:receive() == 'line')"
                   " assert(client:receive(4) == 'rest')"
                   " server:settimeout(0) assert(select(2, server:accept()) == 'timeout')"
                   " assert(select(3, socket.select({client}, nil, 0.01)) == 'timeout')"),
              "");
    TestSupport::RefusingLocalPort refusing;
    setGlobal("refusing", refusing.port());
    EXPECT_EQ(call("local c = assert(socket.tcp4()) assert(select(2, c:connect('127.0.0.1', refusing)) =="
                   " 'connection refused') c:close()"),
              "");
}

// Names are looked up on a thread of their own and give what LuaSocket gave; a connect or a bind
// to a name goes to its address.
TEST_F(ScriptSocketCore, NamesAreLookedUpAsLuaSocketLooksThemUp)
{
    EXPECT_EQ(call("assert(socket.dns.toip('localhost') == '127.0.0.1')"
                   " local answer = assert(socket.dns.getaddrinfo('localhost')) assert(#answer >= 1)"
                   " assert(socket.dns.toip('nohost.invalid') == nil)"
                   " local c = assert(socket.connect('localhost', port)) c:close()"
                   " local t = assert(socket.tcp4()) assert(t:connect('localhost', port)) t:close()"
                   " local u = assert(socket.udp4()) assert(u:setsockname('localhost', 0)) u:close()"
                   " local none = assert(socket.tcp4()) local ok, message = none:connect('nohost.invalid', port)"
                   " assert(ok == nil and type(message) == 'string') none:close()"),
              "");
}

// setfd would hand a script the program's own files and connections to read, write and close; a
// lingering close would hold the client in a close (also the collector's) for the script's time.
TEST_F(ScriptSocketCore, SetfdAndALingeringCloseAreRefused)
{
    const int descriptor = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(descriptor, 0);
    setGlobal("descriptor", descriptor);
    const std::size_t refusedBefore = LogCapture::countContaining("is refused");
    EXPECT_EQ(call("local s = assert(socket.tcp4()) assert(s:setfd(descriptor) == nil)"
                   " assert(s:setoption('linger', {on = true, timeout = 1e6}) == nil)"
                   " assert(s:setoption('linger', {on = true, timeout = 0}))"
                   " assert(s:setoption('linger', {on = false, timeout = 5})) assert(s:setoption('keepalive', true))"
                   " s:close()"),
              "");
    EXPECT_EQ(LogCapture::countContaining("is refused"), refusedBefore + 2);
    EXPECT_NE(::fcntl(descriptor, F_GETFD), -1);
    ::close(descriptor);
}

// A script's loop of new sockets stops at its state's bound with nil and a logged error, so the
// program keeps descriptors of its own; a socket closed or collected makes room again, and a
// connect past the bound reaches no host. The descriptors are the process's own count.
TEST_F(ScriptSocketCore, AStateHoldsABoundedNumberOfSocketsOpen)
{
    const std::size_t before = TestSupport::openDescriptorCount();
    const std::size_t refusedBefore = LogCapture::countContaining("the most it may; refused another");
    ASSERT_EQ(call("held = {} for i = 1, 1000 do local s = socket.udp4() if not s then break end held[#held + 1] = s end"),
              "");
    lua_getglobal(L, "held");
    // The fixture's listener is held too.
    EXPECT_EQ(lua_rawlen(L, -1) + 1, LUA_REGISTER::ScriptDescriptors::MostHeld);
    lua_pop(L, 1);
    EXPECT_EQ(TestSupport::openDescriptorCount(), before + LUA_REGISTER::ScriptDescriptors::MostHeld - 1);
    EXPECT_EQ(LogCapture::countContaining("the most it may; refused another"), refusedBefore + 1);
    EXPECT_EQ(call("assert(socket.tcp4() == nil) assert(socket.connect('127.0.0.1', port) == nil)"
                   " assert(select(2, server:accept()) == 'too many open sockets')"
                   " table.remove(held):close() server:settimeout(0) assert(select(2, server:accept()) == 'timeout')"
                   " local s = assert(socket.tcp4()) assert(socket.tcp4() == nil) s:close() held = nil"),
              "");
    EXPECT_EQ(call("for i = 1, 1000 do assert(socket.udp4()) end collectgarbage()"), "");
    EXPECT_EQ(TestSupport::openDescriptorCount(), before);
    EXPECT_EQ(LUA_REGISTER::ScriptDescriptors::heldBy(L), 1u);
}
