/*
 * Reads and writes an object's id and reads its bounding box for scripts.
 */
#include "logic/world/bindings/ObjectScriptAccessors.h"

#include "engine/script/LuaValue.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/movable/MovableNodeScriptClass.h"
#include "logic/world/Object.h"

#include <lua.hpp>

namespace QUADRON
{
void ObjIdAccessor::get(lua_State* L) { lua_pushinteger(L, LUA_REGISTER::readSelf<Object>(L)->getObjID()); }

void ObjIdAccessor::set(lua_State* L)
{
    // The value first, then self, as the call wrappers convert.
    const auto id = LUA_REGISTER::LuaValue<std::int32_t>::read(L, 3);
    // Index 3 holds the new value, after self and the key. The write goes through changeObjID, not
    // straight into a field.
    LUA_REGISTER::readSelf<Object>(L)->changeObjID(id);
}

int scriptGetBoundingBox(lua_State* L)
{
    pushBoxTable(L, LUA_REGISTER::readSelf<Object>(L)->getBoundingBox());
    return 1;
}
}
