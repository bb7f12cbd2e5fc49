#include "engine/script/var_base.h"

namespace LUA_REGISTER
{
void var_base::pushMetatable(lua_State* L)
{
    if (luaL_newmetatable(L, "LUA_REGISTER.var_base"))
    {
        lua_pushcfunction(L, &var_base::collect);
        lua_setfield(L, -2, "__gc");
    }
}

int var_base::collect(lua_State* L)
{
    if (void* object = UserdataBlock::retire(L, 1, Signature, sizeof(var_base)))
        static_cast<var_base*>(object)->~var_base();
    return 0;
}
}
