#pragma once

#include "engine/script/ScriptHandled.h"

#include <cstdint>
#include <unordered_map>

namespace LUA_REGISTER
{
// The script handles of a class whose objects have no room for a ScriptHandled member (one would
// move the fields a frame reads off their cache lines): kept beside the objects, each found by its
// address, and forgotten by the object's destructor. Main thread only.
class SideHandleTable
{
public:
    // The object's handle, taken the first time; InvalidScriptHandle, logged, once every slot is
    // taken, so that object's proxy never resolves.
    std::uint32_t handleOf(const void* object);
    void* resolve(std::uint32_t handle) const { return m_table.resolve(handle); }
    void forget(const void* object);

private:
    ScriptHandleTable m_table;
    std::unordered_map<const void*, std::uint32_t> m_byObject;
};
}
