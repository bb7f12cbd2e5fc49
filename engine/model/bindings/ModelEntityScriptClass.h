#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "ModelEntity": the colour, lighting and surface values of an entity that its
// C++ owner hands to scripts. Scripts make no entities.
void openModelEntityScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state; once.
void registerModelEntityScriptClass();
}
