#include "logic/world/bindings/TriggerScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"
#include "logic/world/Trigger.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// A new array of the type names each call, so scripts may change what they get.
int triggerGetTypes(lua_State* L)
{
    const std::vector<std::string>& names = Trigger::getTypes();
    lua_createtable(L, static_cast<int>(names.size()), 0);
    lua_Integer index = 0;
    for (const std::string& name : names)
    {
        lua_pushlstring(L, name.data(), name.size());
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

void openTriggerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<Trigger>("Trigger", L).function("GetTypes", &triggerGetTypes);
}
}

void registerTriggerScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openTriggerScriptClass);
}
}
