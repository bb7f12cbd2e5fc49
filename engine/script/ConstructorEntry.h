#pragma once

#include "engine/script/CallArgument.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/ProxyImpl.h"

#include <lua.hpp>

#include <cstddef>
#include <utility>

namespace LUA_REGISTER
{
// The constructor entry ("new", "new1", ...) of T taking Args: called with '.', it reads
// positions 1 to n as the call wrappers read arguments (so an owning proxy is an object only at
// position 1), then returns a new object of T owned by the script's value proxy and charged to
// its state at T's size (refused past its limit with Lua's "not enough memory"), whose
// metatable is the global named by T's name slot (the collector-only metatable when that global
// is no table). A bad argument, a refused charge or a native exception from T's allocation or
// constructor raises its error before anything is made.
template <typename T, typename... Args>
struct ConstructorEntry
{
    static int call(lua_State* L)
    {
        return CallDetail::guardNativeExceptions(L, [L] { return construct(L, std::index_sequence_for<Args...>()); });
    }

private:
    template <std::size_t... I>
    static int construct(lua_State* L, std::index_sequence<I...>)
    {
        [[maybe_unused]] CallArguments<Args...> arguments(L, 1);
        if (arguments.anyRefused())
            return answerRefusedCall(L);
        return pushChargedNew<T>(L, arguments.template at<I>().get()...);
    }
};
}
