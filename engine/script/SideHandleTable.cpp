#include "engine/script/SideHandleTable.h"

namespace LUA_REGISTER
{
std::uint32_t SideHandleTable::handleOf(const void* object)
{
    if (const auto found = m_byObject.find(object); found != m_byObject.end())
        return found->second;
    const std::uint32_t handle = m_table.acquire(const_cast<void*>(object));
    if (handle != InvalidScriptHandle)
        m_byObject.emplace(object, handle);
    return handle;
}

void SideHandleTable::forget(const void* object)
{
    // Most objects never reach a script: no search for them while none has.
    if (m_byObject.empty())
        return;
    const auto found = m_byObject.find(object);
    if (found == m_byObject.end())
        return;
    m_table.release(found->second);
    m_byObject.erase(found);
}
}
