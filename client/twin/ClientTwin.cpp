/*
 * Holds the parts of the twin registration that need no template: the name search over class keys
 * and the error for a wrong receiver.
 */
#include "client/twin/ClientTwin.h"

namespace QUADRON::ClientTwin
{
bool listsTypeName(const Instance::TypeKeys& keys, const ZEPH::String& name)
{
    for (const ZEPH::StringName& key : keys)
        if (key.str() == name)
            return true;
    return false;
}

namespace Detail
{
void raiseWrongReceiver(lua_State* L)
{
    const char* className = lua_tostring(L, lua_upvalueindex(3));
    luaL_error(L, "%s.%s: the receiver is no %s", className, lua_tostring(L, lua_upvalueindex(2)), className);
    // luaL_error never returns; this tells the compiler so, as the function is declared noreturn.
    __builtin_unreachable();
}
}
}
