#include "logic/scriptlib/telnet/TelnetServerLib.h"

#include "engine/log/Log.h"
#include "engine/script/ScriptBlockingCall.h"
#include "engine/script/ScriptBounds.h"
#include "logic/scriptlib/telnet/ScriptSockets.h"
#include "logic/scriptlib/telnet/SocketRelay.h"
#include "logic/scriptlib/telnet/TelnetServer.h"
#include "platform/net/HostResolver.h"
#include "platform/net/Ipv4Address.h"
#include "platform/net/SocketPoll.h"

#include <chrono>
#include <limits>
#include <memory>
#include <string>

namespace QUADRON
{
namespace
{
constexpr const char* ServerMetatable = "TS";
constexpr int ListenBacklog = 2;
constexpr std::size_t DatagramCapacity = 1500;

// A socket this state's scripts were given; any other number (the engine's own files and
// connections among them) is logged and refused.
bool checkSocket(lua_State* L, int index, const char* function, Platform::SocketHandle& socket)
{
    const lua_Integer value = luaL_checkinteger(L, index);
    if (value >= 0 && value <= std::numeric_limits<Platform::SocketHandle>::max() &&
        ScriptSockets::of(L).owns(static_cast<Platform::SocketHandle>(value)))
    {
        socket = static_cast<Platform::SocketHandle>(value);
        return true;
    }
    ZEPH_LOG_ERROR("telnetserver.%s: %lld is no socket of this script", function, static_cast<long long>(value));
    return false;
}

// Ports outside 0 to 65535 cannot be bound or reached.
bool toPort(lua_Integer value, std::uint16_t& port)
{
    if (value < 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::uint32_t checkAddress(lua_State* L, int index)
{
    const char* text = luaL_checkstring(L, index);
    std::uint32_t address = 0;
    if (!Platform::Ipv4Address::parse(text, address))
        luaL_argerror(L, index, text);
    return address;
}

void pushPeer(lua_State* L, const Platform::SocketPeer& peer)
{
    if (peer.address.empty())
        lua_pushnil(L);
    else
        lua_pushfstring(L, "%s:%d", peer.address.c_str(), static_cast<int>(peer.port));
}

TelnetServer** serverSlot(lua_State* L)
{
    return static_cast<TelnetServer**>(luaL_checkudata(L, 1, ServerMetatable));
}

TelnetServer& checkServer(lua_State* L)
{
    TelnetServer* server = *serverSlot(L);
    if (server == nullptr)
        luaL_argerror(L, 1, "server closed");
    return *server;
}

std::uint8_t checkOptionCode(lua_State* L, int index)
{
    const lua_Integer code = luaL_checkinteger(L, index);
    luaL_argcheck(L, code >= 0 && code < TelnetOptionTable::OptionCount, index, "option code must be 0 to 255");
    return static_cast<std::uint8_t>(code);
}

int create(lua_State* L)
{
    const bool udp = lua_toboolean(L, 1) != 0;
    const Platform::SocketHandle socket =
        Platform::Socket::create(udp ? Platform::Socket::Kind::Datagram : Platform::Socket::Kind::Stream);
    lua_pushinteger(L, ScriptSockets::of(L).add(socket) ? socket : Platform::InvalidSocket);
    return 1;
}

// The console is for this machine only: it never listens where another host could reach it.
int listen(lua_State* L)
{
    Platform::SocketHandle socket = Platform::InvalidSocket;
    if (!checkSocket(L, 1, "listen", socket))
        return 0;
    const std::uint32_t address = checkAddress(L, 2);
    const char* addressText = lua_tostring(L, 2);
    const bool bindOnly = lua_toboolean(L, 4) != 0;
    if (!Platform::Ipv4Address::isLoopback(address))
    {
        ZEPH_LOG_ERROR("telnetserver: refused to listen on %s, only loopback addresses are allowed", addressText);
        return 0;
    }
    std::uint16_t port = 0;
    if (!toPort(luaL_checkinteger(L, 3), port) || !Platform::Socket::bind(socket, addressText, port))
        return 0;
    if (port == 0)
        port = Platform::Socket::localPort(socket);
    if (!bindOnly && !Platform::Socket::listen(socket, ListenBacklog))
        return 0;
    lua_pushinteger(L, port);
    return 1;
}

int accept(lua_State* L)
{
    Platform::SocketHandle socket = Platform::InvalidSocket;
    if (!checkSocket(L, 1, "accept", socket))
        return 0;
    Platform::SocketPeer peer;
    const Platform::SocketHandle accepted = Platform::Socket::accept(socket, &peer);
    if (!ScriptSockets::of(L).add(accepted))
        return 0;
    lua_pushinteger(L, accepted);
    pushPeer(L, peer);
    return 2;
}

int newserver(lua_State* L)
{
    Platform::SocketHandle socket = Platform::InvalidSocket;
    if (!checkSocket(L, 1, "newserver", socket))
        return 0;
    auto** slot = static_cast<TelnetServer**>(lua_newuserdata(L, sizeof(TelnetServer*)));
    *slot = nullptr;
    luaL_setmetatable(L, ServerMetatable);
    *slot = new TelnetServer(socket);
    // The server closes the socket when it stops.
    ScriptSockets::of(L).release(socket);
    return 1;
}

// A connection to a host that never answers waits minutes in the system: started non-blocking and
// waited as the script's own time, it is refused at the call's limit. A script that asked for a
// non-blocking connect is not waited for, as before: only a connection made at once is its.
LUA_REGISTER::BlockingCallEnd pushConnection(lua_State* L, const char* address, std::uint16_t port, bool nonBlocking)
{
    using Platform::Socket;
    const Platform::SocketHandle socket = Socket::create(Socket::Kind::Stream);
    // Counted before it connects: at the bound no connection is made only to be closed.
    ScriptSockets& sockets = ScriptSockets::of(L);
    if (!sockets.add(socket))
        return LUA_REGISTER::BlockingCallEnd::Refused;
    Socket::ConnectStart start =
        Socket::setNonBlocking(socket, true) ? Socket::startConnect(socket, address, port) : Socket::ConnectStart::Failed;
    LUA_REGISTER::ScriptBounds::WaitEnd waited = LUA_REGISTER::ScriptBounds::WaitEnd::Done;
    if (start == Socket::ConnectStart::InProgress && !nonBlocking)
    {
        const auto waitSlice = [socket](std::uint32_t milliseconds) {
            Platform::SocketPollEntry entry;
            entry.handle = socket;
            entry.wantWrite = true;
            return Platform::SocketPoll::wait(&entry, 1, static_cast<int>(milliseconds)) != 0;
        };
        waited = LUA_REGISTER::ScriptBounds::waitAsScriptTime(L, std::chrono::milliseconds::max(), waitSlice);
        if (waited == LUA_REGISTER::ScriptBounds::WaitEnd::Done && Socket::connectionMade(socket))
            start = Socket::ConnectStart::Connected;
    }
    if (waited == LUA_REGISTER::ScriptBounds::WaitEnd::CallOverran)
    {
        ZEPH_LOG_ERROR("telnetserver.connect: %s:%d did not answer within the script's time limit; refused", address,
                       static_cast<int>(port));
        sockets.close(socket);
        return LUA_REGISTER::BlockingCallEnd::CallOverran;
    }
    if (start != Socket::ConnectStart::Connected || (!nonBlocking && !Socket::setNonBlocking(socket, false)))
    {
        sockets.close(socket);
        return LUA_REGISTER::BlockingCallEnd::Refused;
    }
    lua_pushinteger(L, socket);
    return LUA_REGISTER::BlockingCallEnd::Returned;
}

int connect(lua_State* L)
{
    checkAddress(L, 1);
    std::uint16_t port = 0;
    if (!toPort(luaL_checkinteger(L, 2), port))
        return 0;
    const int before = lua_gettop(L);
    if (pushConnection(L, lua_tostring(L, 1), port, lua_toboolean(L, 3) != 0) ==
        LUA_REGISTER::BlockingCallEnd::CallOverran)
        return LUA_REGISTER::ScriptBounds::raiseOverrun(L);
    return lua_gettop(L) - before;
}

int noblock(lua_State* L)
{
    Platform::SocketHandle socket = Platform::InvalidSocket;
    if (checkSocket(L, 1, "noblock", socket))
        Platform::Socket::setNonBlocking(socket, lua_toboolean(L, 2) != 0);
    return 0;
}

int close(lua_State* L)
{
    Platform::SocketHandle socket = Platform::InvalidSocket;
    if (checkSocket(L, 1, "close", socket))
        ScriptSockets::of(L).close(socket);
    return 0;
}

// The system's resolver may wait with no time-out a caller can give: the script's own time, left
// to end alone past the call's limit. Pushes the address when one was found.
LUA_REGISTER::BlockingCallEnd pushAddressOf(lua_State* L, const char* hostName)
{
    auto address = std::make_shared<std::string>();
    const LUA_REGISTER::BlockingCallEnd end =
        LUA_REGISTER::callAsScriptTime(L, "telnetserver.getip", [address, name = std::string(hostName)] {
            if (!Platform::HostResolver::firstIpv4Address(name, *address))
                address->clear();
        });
    if (end == LUA_REGISTER::BlockingCallEnd::Returned && !address->empty())
        lua_pushstring(L, address->c_str());
    return end;
}

int getip(lua_State* L)
{
    const int before = lua_gettop(L);
    if (pushAddressOf(L, luaL_checkstring(L, 1)) == LUA_REGISTER::BlockingCallEnd::CallOverran)
        return LUA_REGISTER::ScriptBounds::raiseOverrun(L);
    return lua_gettop(L) - before;
}

int sendto(lua_State* L)
{
    Platform::SocketHandle socket = Platform::InvalidSocket;
    const bool owned = checkSocket(L, 1, "sendto", socket);
    std::size_t size = 0;
    const char* data = luaL_checklstring(L, 2, &size);
    long sent = -1;
    if (owned && lua_isnoneornil(L, 3))
    {
        sent = Platform::Socket::send(socket, data, size);
    }
    else if (owned)
    {
        const char* address = luaL_checkstring(L, 3);
        std::uint16_t port = 0;
        sent = toPort(luaL_checkinteger(L, 4), port) ? Platform::Socket::sendTo(socket, data, size, address, port) : -1;
    }
    if (sent == Platform::Socket::WouldBlock)
        sent = 0;
    lua_pushboolean(L, sent >= 0 && static_cast<std::size_t>(sent) == size);
    lua_pushinteger(L, sent);
    return 2;
}

int recvfrom(lua_State* L)
{
    Platform::SocketPollEntry entry;
    if (!checkSocket(L, 1, "recvfrom", entry.handle))
        return 0;
    entry.wantRead = true;
    if (Platform::SocketPoll::wait(&entry, 1, 0) <= 0 || !entry.readable)
        return 0;
    char block[DatagramCapacity];
    Platform::SocketPeer sender;
    const long received = Platform::Socket::receiveFrom(entry.handle, block, sizeof(block), &sender);
    if (received <= 0)
    {
        lua_pushboolean(L, 0);
        return 1;
    }
    lua_pushlstring(L, block, static_cast<std::size_t>(received));
    pushPeer(L, sender);
    return 2;
}

int transfer(lua_State* L)
{
    Platform::SocketHandle first = Platform::InvalidSocket;
    Platform::SocketHandle second = Platform::InvalidSocket;
    if (!checkSocket(L, 1, "transfer", first) || !checkSocket(L, 2, "transfer", second))
        return 0;
    // The relay closes both sockets at its end: one socket on both sides would be closed twice.
    if (first == second)
    {
        ZEPH_LOG_ERROR("telnetserver.transfer: socket %d cannot be relayed to itself", first);
        return 0;
    }
    // Released before the relay starts: it may close both at once.
    ScriptSockets& sockets = ScriptSockets::of(L);
    sockets.release(first);
    sockets.release(second);
    if (SocketRelay::start(first, second))
        return 0;
    sockets.reclaim(first);
    sockets.reclaim(second);
    return luaL_error(L, "transfer: cannot start the relay thread");
}

int serverStart(lua_State* L)
{
    if (checkServer(L).start() == TelnetServer::StartResult::Failed)
        return luaL_error(L, "start: cannot start the server thread");
    return 0;
}

int serverReadbuff(lua_State* L)
{
    TelnetServer& server = checkServer(L);
    std::string data;
    if (server.readBuffered(data))
        lua_pushlstring(L, data.data(), data.size());
    else
        lua_pushnil(L);
    lua_pushboolean(L, server.isRunning());
    return 2;
}

int serverWrite(lua_State* L)
{
    TelnetServer& server = checkServer(L);
    std::size_t size = 0;
    const char* data = luaL_checklstring(L, 2, &size);
    const bool written = server.write(data, size);
    if (!written && server.isRunning())
        ZEPH_LOG_ERROR("telnetserver: write of %zu bytes refused: with what still waits for the peer it passes %d bytes",
                       size, TelnetServer::MaxBufferedBytes);
    lua_pushboolean(L, written);
    return 1;
}

int serverClose(lua_State* L)
{
    TelnetServer** slot = serverSlot(L);
    checkServer(L);
    delete *slot;
    *slot = nullptr;
    return 0;
}

// A server dropped by its script without close still stops its thread.
int serverCollect(lua_State* L)
{
    TelnetServer** slot = serverSlot(L);
    delete *slot;
    *slot = nullptr;
    return 0;
}

int serverSetoption(lua_State* L)
{
    TelnetServer& server = checkServer(L);
    const std::uint8_t code = checkOptionCode(L, 2);
    const bool remote = lua_toboolean(L, 3) != 0;
    const bool open = lua_toboolean(L, 4) != 0;
    const bool openable = lua_isnoneornil(L, 5) ? open : lua_toboolean(L, 5) != 0;
    server.setOption(code, remote, open, openable);
    return 0;
}

int serverGetoption(lua_State* L)
{
    TelnetServer& server = checkServer(L);
    const std::uint8_t code = checkOptionCode(L, 2);
    lua_pushboolean(L, server.getOption(code, lua_toboolean(L, 3) != 0));
    return 1;
}

const luaL_Reg ModuleFunctions[] = {
    {"create", create},   {"listen", listen}, {"accept", accept}, {"newserver", newserver},
    {"connect", connect}, {"noblock", noblock}, {"close", close}, {"getip", getip},
    {"sendto", sendto},   {"recvfrom", recvfrom}, {"transfer", transfer}, {nullptr, nullptr}};

const luaL_Reg ServerMethods[] = {
    {"start", serverStart}, {"readbuff", serverReadbuff}, {"write", serverWrite},
    {"rawwrite", serverWrite}, {"close", serverClose}, {"setoption", serverSetoption},
    {"getoption", serverGetoption}, {"__gc", serverCollect}, {nullptr, nullptr}};
}
}

extern "C" int luaopen_telnetserver(lua_State* L)
{
    luaL_newlib(L, QUADRON::ModuleFunctions);
    luaL_newmetatable(L, QUADRON::ServerMetatable);
    luaL_setfuncs(L, QUADRON::ServerMethods, 0);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_setfield(L, -2, "mt");
    return 1;
}
