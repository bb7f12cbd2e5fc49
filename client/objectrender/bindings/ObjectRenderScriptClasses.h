#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes "ObjectRenderManager" (static "Instance"), "ModelManager" (static
// "Instance" and its model methods) and "ObjectModel" with its child "PartModel"; "MeshModel",
// the other child, opens at its own place in the client's list. The entity renderer's script class adds
// "getEntityRender" to "ObjectRenderManager", where the renderer's type is known.
void openObjectRenderManagerScriptClass(lua_State* L);
void openModelScriptClasses(lua_State* L);
void openMeshModelScriptClass(lua_State* L);
// Adds the classes to the registration entries of every new Lua state; once.
void registerObjectRenderScriptClasses();
}
