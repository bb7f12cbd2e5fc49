#pragma once

#include "client/input/InputRecords.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
// The fingers of a touch event as a Lua array (1 to n) of owned copies, a fresh one each read.
// A write takes elements 1 to the length operator's count, each a SingleTouch object (owned or
// not, "no class" otherwise), copies their id and position and replaces the whole list.
template <>
struct LuaValue<QUADRON::TouchScreenInput::Touches>
{
    using Touches = QUADRON::TouchScreenInput::Touches;
    using SingleTouch = QUADRON::TouchScreenInput::SingleTouch;

    static Touches read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const lua_Integer length = luaL_len(L, idx);
        Touches touches;
        // No reserve from the count: a length metamethod may claim any number, and the first
        // element that is no touch ends the read with an error anyway.
        for (lua_Integer n = 1; n <= length; ++n)
        {
            lua_geti(L, idx, n);
            ProxyImpl* proxy = ProxyImpl::fromStack(L, -1);
            const auto* touch =
                proxy != nullptr ? static_cast<const SingleTouch*>(proxy->castTo(ClassInfo::of<SingleTouch>())) : nullptr;
            if (touch == nullptr)
                ProxyImpl::raiseNoClassError(L);
            touches.push_back(SingleTouch{touch->id, touch->position});
            lua_pop(L, 1);
        }
        return touches;
    }

    static void push(lua_State* L, const Touches& touches)
    {
        lua_createtable(L, static_cast<int>(touches.size()), 0);
        lua_Integer index = 0;
        for (const SingleTouch& touch : touches)
        {
            pushValProxy(L, touch);
            lua_rawseti(L, -2, ++index);
        }
    }
};
}
