#pragma once

#include "engine/memory/String.h"
#include "engine/script/CallArgument.h"
#include "engine/script/NativeCharge.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"

#include <lua.hpp>

#include <cstddef>
#include <utility>

namespace QUADRON
{
// Pushes an instance just made for the script running on L (nil for null); one the script does
// not get, its push refused or its writer failing, is deleted with its subtree, unless a world
// holds it as one of its objects.
void pushToScriptThatMadeIt(lua_State* L, Instance* made);

// Pushes the instance that make gives a script (nil for none), charged to the script's state at
// bytes until the instance is deleted and swept at the game's end unless parented or a world's
// object; past the limit Lua's "not enough memory" is raised before make runs, so a refused call
// makes nothing.
template <typename Make>
int pushScriptMadeInstance(lua_State* L, std::size_t bytes, Make&& make)
{
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, bytes, LUA_REGISTER::NativeCharge::EndedBy::Owner);
    Instance* made = std::forward<Make>(make)();
    if (made != nullptr)
        made->chargeToScript(std::move(charge));
    pushToScriptThatMadeIt(L, made);
    return 1;
}

// The same at the cost of the class of that script name.
template <typename Make>
int pushScriptMadeInstance(lua_State* L, const ZEPH::String& scriptName, Make&& make)
{
    return pushScriptMadeInstance(L, INSTANCE_BINDER::scriptChargeBytes(scriptName), std::forward<Make>(make));
}

namespace ScriptMadeDetail
{
template <auto Make, std::size_t Bytes, typename R, typename... Ps>
int callOf(lua_State* L, R (*)(Ps...))
{
    return [L]<std::size_t... I>(std::index_sequence<I...>) {
        [[maybe_unused]] LUA_REGISTER::CallArguments<Ps...> arguments(L, 1);
        if (arguments.anyRefused())
            return LUA_REGISTER::answerRefusedCall(L);
        return pushScriptMadeInstance(L, Bytes, [&] { return Make(arguments.template at<I>().get()...); });
    }(std::index_sequence_for<Ps...>());
}
}

// The static creator Make bound for scripts, its arguments read as a bound call reads them: what
// it makes goes through pushScriptMadeInstance at Bytes, the cost of the class it makes.
template <auto Make, std::size_t Bytes>
int scriptMadeBy(lua_State* L)
{
    return ScriptMadeDetail::callOf<Make, Bytes>(L, Make);
}
}
