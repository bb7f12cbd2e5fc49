#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "EntityRender" ("turnHead", "resetHead", each with an entity) and
// "getEntityRender" of "ObjectRenderManager".
void openEntityRenderScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state, after the object render
// manager's classes; once.
void registerEntityRenderScriptClass();
}
