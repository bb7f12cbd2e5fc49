#pragma once

#include "engine/script/ScriptStateShare.h"
#include "platform/net/Socket.h"

#include <cstddef>
#include <memory>
#include <set>

struct lua_State;

namespace QUADRON
{
// The sockets the telnetserver module made for one script state. Scripts hold sockets as plain
// numbers, which are the process's file descriptors; only numbers handed out to the same state
// are taken, so a script can never close, read or reconfigure the engine's own files and
// connections, nor what the game before it left open. Sockets still held go with their state.
class ScriptSockets
{
public:
    // Held by every state of the process and released to servers and relays, at once: a script's
    // loop would otherwise take every descriptor the process may open, and the program's own
    // files and connections would fail.
    static constexpr std::size_t MostOpen = 64;
    // What one state may hold of them, those it released among them, so that one state (a game)
    // holding its share leaves room to another (the client's own).
    static constexpr std::size_t MostOpenOfAState = LUA_REGISTER::ScriptStateShare::of(MostOpen);

    // The sockets of L's state, made on first use; the state's thread is the only one using them.
    static ScriptSockets& of(lua_State* L);

    ScriptSockets() = default;
    ~ScriptSockets();
    ScriptSockets(const ScriptSockets&) = delete;
    ScriptSockets& operator=(const ScriptSockets&) = delete;

    // Takes a socket just made; false for InvalidSocket, and false with an error logged and the
    // socket closed when scripts hold MostOpen open already, or this state its share.
    bool add(Platform::SocketHandle socket);
    bool owns(Platform::SocketHandle socket) const { return m_sockets.count(socket) != 0; }
    // Gives up a socket to a new owner that closes it (a server, a relay) through closeReleased;
    // it still counts until then. False when not held.
    bool release(Platform::SocketHandle socket);
    // Takes back a released socket its owner never started with; false when not released.
    bool reclaim(Platform::SocketHandle socket);
    // Closes a held socket; false when not held.
    bool close(Platform::SocketHandle socket);
    // The owner's close of a socket, released or one that never was the scripts'; its number
    // may be reused from then on.
    static void closeReleased(Platform::SocketHandle socket);

private:
    std::set<Platform::SocketHandle> m_sockets;
    // The sockets this state released that their owners have not closed yet; owners may close
    // them after the state has gone. Guarded by the process's record.
    std::shared_ptr<std::size_t> m_pReleasedOpen = std::make_shared<std::size_t>(0);
};
}
