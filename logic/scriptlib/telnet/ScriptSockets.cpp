#include "logic/scriptlib/telnet/ScriptSockets.h"

#include "engine/log/Log.h"
#include "engine/script/LuaStateObject.h"

#include <mutex>
#include <unordered_map>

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
    // Each released socket with the count of its state's released ones.
    std::unordered_map<Platform::SocketHandle, std::shared_ptr<std::size_t>> released;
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
    bool processHasRoom = false;
    {
        OpenSockets& open = openSockets();
        const std::lock_guard<std::mutex> guard(open.lock);
        processHasRoom = open.heldByStates + open.released.size() < MostOpen;
        if (processHasRoom && m_sockets.size() + *m_pReleasedOpen < MostOpenOfAState)
        {
            ++open.heldByStates;
            m_sockets.insert(socket);
            return true;
        }
    }
    if (processHasRoom)
        ZEPH_LOG_ERROR("telnetserver: this state's scripts hold %zu sockets open, their share of the process's %zu and"
                       " the most they may; refused another",
                       MostOpenOfAState, MostOpen);
    else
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
    open.released.emplace(socket, m_pReleasedOpen);
    ++*m_pReleasedOpen;
    return true;
}

bool ScriptSockets::reclaim(Platform::SocketHandle socket)
{
    {
        OpenSockets& open = openSockets();
        const std::lock_guard<std::mutex> guard(open.lock);
        const auto released = open.released.find(socket);
        if (released == open.released.end())
            return false;
        --*released->second;
        open.released.erase(released);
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
        const auto released = open.released.find(socket);
        if (released != open.released.end())
        {
            --*released->second;
            open.released.erase(released);
        }
    }
    Platform::Socket::close(socket);
}
}
