#pragma once

#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"

#include <lua.hpp>

#include <utility>

namespace QUADRON
{
// Pushes an instance just made for the script running on L (nil for null); one the script does
// not get, its push refused or its writer failing, is deleted with its subtree.
void pushToScriptThatMadeIt(lua_State* L, Instance* made);

// Pushes the instance of the class that make gives a script (nil for none), charged to the
// script's state at the class's cost until the instance is deleted and swept at the game's end
// unless parented; past the limit Lua's "not enough memory" is raised before make runs, so a
// refused call makes nothing.
template <typename Make>
int pushScriptMadeInstance(lua_State* L, const ZEPH::String& scriptName, Make&& make)
{
    LUA_REGISTER::NativeCharge charge = LUA_REGISTER::NativeCharge::take(
        L, INSTANCE_BINDER::scriptChargeBytes(scriptName), LUA_REGISTER::NativeCharge::EndedBy::Owner);
    Instance* made = std::forward<Make>(make)();
    if (made != nullptr)
        made->chargeToScript(std::move(charge));
    pushToScriptThatMadeIt(L, made);
    return 1;
}
}
