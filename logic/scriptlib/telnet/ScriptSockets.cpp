#include "logic/scriptlib/telnet/ScriptSockets.h"

#include "engine/log/Log.h"
#include "engine/script/LuaStateObject.h"

#include <mutex>
#include <unordered_set>

namespace QUADRON
{
namespace
{
// The registry key: the address of this object.
const char s_registryKey = 0;

// Every script state of the process shares the module, and relays close theirs on their own
// threads, so the count of open sockets is one record.
struct OpenSockets
{
    std::mutex lock;
    std::size_t heldByStates = 0;
    std::unordered_set<Platform::SocketHandle> released;
};

OpenSockets& openSockets()
{
    // Never destroyed: a state may close during the program's exit, after the statics went.
    static auto* s_open = new OpenSockets;
    return *s_open;
}
}

ScriptSockets& ScriptSockets::of(lua_State* L)
{
    return LUA_REGISTER::luaStateObject<ScriptSockets>(L, &s_registryKey);
}

ScriptSockets::~ScriptSockets()
{
    for (const Platform::SocketHandle socket : m_sockets)
        Platform::Socket::close(socket);
    OpenSockets& open = openSockets();
    const std::lock_guard<std::mutex> guard(open.lock);
    open.heldByStates -= m_sockets.size();
}

bool ScriptSockets::add(Platform::SocketHandle socket)
{
    if (socket == Platform::InvalidSocket)
        return false;
    {
        OpenSockets& open = openSockets();
        const std::lock_guard<std::mutex> guard(open.lock);
        if (open.heldByStates + open.released.size() < MostOpen)
        {
            ++open.heldByStates;
            m_sockets.insert(socket);
            return true;
        }
    }
    ZEPH_LOG_ERROR("telnetserver: scripts hold %zu sockets open, the most they may; refused another", MostOpen);
    Platform::Socket::close(socket);
    return false;
}

bool ScriptSockets::release(Platform::SocketHandle socket)
{
    if (m_sockets.erase(socket) == 0)
        return false;
    OpenSockets& open = openSockets();
    const std::lock_guard<std::mutex> guard(open.lock);
    --open.heldByStates;
    open.released.insert(socket);
    return true;
}

bool ScriptSockets::reclaim(Platform::SocketHandle socket)
{
    {
        OpenSockets& open = openSockets();
        const std::lock_guard<std::mutex> guard(open.lock);
        if (open.released.erase(socket) == 0)
            return false;
        ++open.heldByStates;
    }
    m_sockets.insert(socket);
    return true;
}

bool ScriptSockets::close(Platform::SocketHandle socket)
{
    if (m_sockets.erase(socket) == 0)
        return false;
    Platform::Socket::close(socket);
    OpenSockets& open = openSockets();
    const std::lock_guard<std::mutex> guard(open.lock);
    --open.heldByStates;
    return true;
}

void ScriptSockets::closeReleased(Platform::SocketHandle socket)
{
    {
        OpenSockets& open = openSockets();
        const std::lock_guard<std::mutex> guard(open.lock);
        open.released.erase(socket);
    }
    Platform::Socket::close(socket);
}
}
