/*
 * Gives CSGShapeClient its Lua class name, then declares a script class of that name with no
 * members.
 */
#include "client/part/bindings/CSGShapeClientScriptClass.h"

#include "client/part/CSGShapeClient.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
void openCSGShapeClientScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(CSGShapeClient), "CSGShapeClient");
    LUA_REGISTER::class_def<CSGShapeClient> shapes("CSGShapeClient", L);
}
}
