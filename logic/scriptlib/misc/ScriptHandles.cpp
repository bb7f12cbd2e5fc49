/*
 * Keeps a script state's started programs and folder watches and names them by number. add takes
 * ownership and gives out the number, process and watch lend the object, and close destroys it, so
 * a pointer obtained earlier must not be used after close.
 */
#include "logic/scriptlib/misc/ScriptHandles.h"

#include "engine/script/LuaStateObject.h"

namespace QUADRON
{
namespace
{
// The registry key: the address of this object.
const char s_registryKey = 0;
}

ScriptHandles& ScriptHandles::of(lua_State* L)
{
    return LUA_REGISTER::luaStateObject<ScriptHandles>(L, &s_registryKey);
}

std::int64_t ScriptHandles::add(std::unique_ptr<Platform::Process> process)
{
    // Both kinds draw from one counter that is not wound back, so a number names at most one
    // object and a closed one is not given out again.
    const std::int64_t handle = m_nNext++;
    m_processes.emplace(handle, std::move(process));
    return handle;
}

std::int64_t ScriptHandles::add(std::unique_ptr<FileWatchPoll> watch)
{
    const std::int64_t handle = m_nNext++;
    m_watches.emplace(handle, std::move(watch));
    return handle;
}

Platform::Process* ScriptHandles::process(std::int64_t handle)
{
    const auto found = m_processes.find(handle);
    return found != m_processes.end() ? found->second.get() : nullptr;
}

FileWatchPoll* ScriptHandles::watch(std::int64_t handle)
{
    const auto found = m_watches.find(handle);
    return found != m_watches.end() ? found->second.get() : nullptr;
}

bool ScriptHandles::close(std::int64_t handle)
{
    if (auto found = m_processes.find(handle); found != m_processes.end())
    {
        m_processes.erase(found);
        return true;
    }
    if (auto watched = m_watches.find(handle); watched != m_watches.end())
    {
        m_watches.erase(watched);
        return true;
    }
    return false;
}
}
