#pragma once

#include "platform/net/Socket.h"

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
    // The sockets of L's state, made on first use; the state's thread is the only one using them.
    static ScriptSockets& of(lua_State* L);

    ScriptSockets() = default;
    ~ScriptSockets();
    ScriptSockets(const ScriptSockets&) = delete;
    ScriptSockets& operator=(const ScriptSockets&) = delete;

    // Takes a socket just made; InvalidSocket is ignored.
    void add(Platform::SocketHandle socket);
    bool owns(Platform::SocketHandle socket) const { return m_sockets.count(socket) != 0; }
    // Gives up a socket to a new owner that closes it (a server, a relay); false when not held.
    bool release(Platform::SocketHandle socket);
    // Closes a held socket; false when not held.
    bool close(Platform::SocketHandle socket);

private:
    std::set<Platform::SocketHandle> m_sockets;
};
}
