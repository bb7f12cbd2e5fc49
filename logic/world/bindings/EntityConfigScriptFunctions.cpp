/*
 * Lets scripts fill a table with the entity configuration defaults; the four functions share one
 * helper and differ only in the EntityConfig writer they pass.
 */
#include "logic/world/bindings/EntityConfigScriptFunctions.h"

#include "logic/world/ObjectConfigs.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
int writeEntityDefaults(lua_State* L, void (*write)(lua_State*, int))
{
    // Raises a Lua error and does not return unless argument 1 is a table.
    luaL_checktype(L, 1, LUA_TTABLE);
    write(L, 1);
    return 0;
}
}

int entityGetAllCfg(lua_State* L)
{
    return writeEntityDefaults(L, &EntityConfig::writeDefaultKeys);
}

int entityGetAllProp(lua_State* L)
{
    return writeEntityDefaults(L, &EntityConfig::writePropDefaults);
}

int entityGetAllPropType(lua_State* L)
{
    return writeEntityDefaults(L, &EntityConfig::writePropTypes);
}

int entityGetAllPropIndex(lua_State* L)
{
    return writeEntityDefaults(L, &EntityConfig::writePropIndices);
}
}
