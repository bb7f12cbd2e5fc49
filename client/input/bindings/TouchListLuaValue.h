#pragma once

#include "client/input/InputRecords.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
// The fingers of a touch event as a Lua array (1 to n) of owned copies, a fresh one each read.
// A write takes elements 1 to the length operator's count, each a SingleTouch object (owned or
// not), copies their id and position and replaces the whole list. An element that is no object
// raises the no-class error, any other object "type does not match. stack index %d" with the
// element's place on the stack.
template <>
struct LuaValue<QUADRON::TouchScreenInput::Touches>
{
    using Touches = QUADRON::TouchScreenInput::Touches;
    using SingleTouch = QUADRON::TouchScreenInput::SingleTouch;

    static Touches read(lua_State* L, int idx)
    {
        idx = lua_absindex(L, idx);
        const lua_Integer length = readArrayLength(L, idx, "a list of touches");
        Touches touches;
        // No reserve from the count: a length metamethod may claim any number, and the first
        // element that is no touch ends the read with an error anyway.
        for (lua_Integer n = 1; n <= length; ++n)
        {
            lua_geti(L, idx, n);
            const int element = lua_gettop(L);
            const auto* touch =
                static_cast<const SingleTouch*>(ProxyImpl::check(L, element)->castTo(ClassInfo::of<SingleTouch>()));
            if (touch == nullptr)
                ProxyImpl::raiseTypeMismatch(L, element);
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
