#include "logic/scriptlib/telnet/ScriptSockets.h"

#include "engine/script/LuaStateObject.h"

namespace QUADRON
{
namespace
{
// The registry key: the address of this object.
const char s_registryKey = 0;
}

ScriptSockets& ScriptSockets::of(lua_State* L)
{
    return LUA_REGISTER::luaStateObject<ScriptSockets>(L, &s_registryKey);
}

ScriptSockets::~ScriptSockets()
{
    for (const Platform::SocketHandle socket : m_sockets)
        Platform::Socket::close(socket);
}

void ScriptSockets::add(Platform::SocketHandle socket)
{
    if (socket != Platform::InvalidSocket)
        m_sockets.insert(socket);
}

bool ScriptSockets::release(Platform::SocketHandle socket)
{
    return m_sockets.erase(socket) != 0;
}

bool ScriptSockets::close(Platform::SocketHandle socket)
{
    if (!release(socket))
        return false;
    Platform::Socket::close(socket);
    return true;
}
}
