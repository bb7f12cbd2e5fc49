#include "engine/script/ScriptBounds.h"

#include "engine/log/Log.h"

#include <cstdio>
#include <cstdlib>

namespace LUA_REGISTER
{
namespace
{
constexpr double BytesPerMegabyte = 1024.0 * 1024.0;

// The standard library's report of an error that no protected call catches, before the abort.
int reportPanic(lua_State* L)
{
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object is not a string";
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message);
    std::fflush(stderr);
    return 0;
}
}

lua_State* ScriptBounds::newState(ScriptBounds& bounds)
{
    lua_State* L = lua_newstate(&ScriptBounds::allocate, &bounds);
    if (L == nullptr)
        return nullptr;
    lua_atpanic(L, &reportPanic);
    bounds.m_nDepth = 0;
    return L;
}

ScriptBounds* ScriptBounds::of(lua_State* L)
{
    void* ud = nullptr;
    return lua_getallocf(L, &ud) == &ScriptBounds::allocate ? static_cast<ScriptBounds*>(ud) : nullptr;
}

bool ScriptBounds::refusesGrowth(std::size_t growth)
{
    if (m_nMemoryLimit == 0 || m_nDepth == 0)
        return false;
    if (m_nBytes <= m_nMemoryLimit && growth <= m_nMemoryLimit - m_nBytes)
        return false;
    if (m_nRefusalLoggedEpoch != m_nEpoch)
    {
        m_nRefusalLoggedEpoch = m_nEpoch;
        ZEPH_LOG_ERROR("A script's state reached its bound of %.0f MB: its growth is refused",
                       static_cast<double>(m_nMemoryLimit) / BytesPerMegabyte);
    }
    return true;
}

void* ScriptBounds::allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* bounds = static_cast<ScriptBounds*>(ud);
    // Without a block, oldSize is the kind of object that Lua makes.
    const std::size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        bounds->m_nBytes -= held;
        return nullptr;
    }
    if (newSize > held && bounds->refusesGrowth(newSize - held))
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr)
        bounds->m_nBytes = bounds->m_nBytes - held + newSize;
    return moved;
}

int protectedCall(lua_State* L, int argumentCount, int resultCount, int handler)
{
    ScriptBounds* bounds = ScriptBounds::of(L);
    if (bounds == nullptr)
        return lua_pcall(L, argumentCount, resultCount, handler);
    // lua_pcall catches every error and exception of what it runs, so the leave always follows.
    bounds->enterCall();
    const int status = lua_pcall(L, argumentCount, resultCount, handler);
    bounds->leaveCall();
    return status;
}
}
