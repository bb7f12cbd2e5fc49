#pragma once

#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"
#include "logic/instance/Instance.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
// The instance lists that bound calls give: arrays from 1 of the instances' script objects.
template <>
struct LuaValue<QUADRON::Instance::InstanceList>
{
    // From a copy: the list may be an instance's own (its children), and writing an instance for
    // scripts the first time runs the game's instance writer, which may change that list.
    static void push(lua_State* L, const QUADRON::Instance::InstanceList& instances)
    {
        const QUADRON::Instance::InstanceList listed = instances;
        lua_createtable(L, static_cast<int>(listed.size()), 0);
        lua_Integer index = 0;
        for (QUADRON::Instance* instance : listed)
        {
            LuaValue<QUADRON::Instance*>::push(L, instance);
            lua_rawseti(L, -2, ++index);
        }
    }
};

// Group memberships: arrays from 1 of "InstanceGroupInfo" values.
template <>
struct LuaValue<QUADRON::Instance::GroupInfoList>
{
    static void push(lua_State* L, const QUADRON::Instance::GroupInfoList& groups)
    {
        lua_createtable(L, static_cast<int>(groups.size()), 0);
        lua_Integer index = 0;
        for (const QUADRON::Instance::GroupInfo& group : groups)
        {
            pushValProxy(L, group);
            lua_rawseti(L, -2, ++index);
        }
    }
};
}
