#include "engine/script/ScriptHook.h"

#include "engine/log/Log.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace LUA_REGISTER
{
namespace
{
// The time watch and the profiler, with room to spare.
constexpr std::size_t MostClients = 4;

std::mutex g_addingClient;
std::array<std::atomic<ScriptHookClient>, MostClients> g_clients{};
std::atomic<std::size_t> g_clientCount{0};

void serveClients(lua_State* L, lua_Debug*)
{
    // Off before the clients take their asks: an ask made meanwhile arms the hook again after
    // this, instead of being taken away by it.
    lua_sethook(L, nullptr, 0, 0);
    bool raise = false;
    const std::size_t count = g_clientCount.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i)
        raise = g_clients[i].load(std::memory_order_relaxed)(L) || raise;
    if (raise)
        lua_error(L);
}
}

bool addScriptHookClient(ScriptHookClient client)
{
    std::lock_guard<std::mutex> guard(g_addingClient);
    const std::size_t count = g_clientCount.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (g_clients[i].load(std::memory_order_relaxed) == client)
            return true;
    }
    if (count == MostClients)
    {
        ZEPH_LOG_ERROR("The script hook serves at most %zu clients: another cannot be added", MostClients);
        return false;
    }
    g_clients[count].store(client, std::memory_order_relaxed);
    g_clientCount.store(count + 1, std::memory_order_release);
    return true;
}

void armScriptHook(lua_State* L)
{
    lua_sethook(L, &serveClients, LUA_MASKCOUNT, 1);
}
}
