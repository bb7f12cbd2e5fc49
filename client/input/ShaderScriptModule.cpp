#include "client/input/ShaderScriptModule.h"

#include "engine/render/ShaderProgramManager.h"

#include <lua.hpp>

namespace
{
int load(lua_State* L)
{
    // Strings only: a number is refused as the library refuses any other value.
    for (int argument = 1; argument <= 3; ++argument)
        luaL_checktype(L, argument, LUA_TSTRING);
    std::size_t length[3];
    const char* name = lua_tolstring(L, 1, &length[0]);
    const char* vs = lua_tolstring(L, 2, &length[1]);
    const char* ps = lua_tolstring(L, 3, &length[2]);
    ZEPH::ShaderProgramManager* programs = ZEPH::ShaderProgramManager::current();
    if (programs == nullptr ||
        !programs->addShaderProgram(ZEPH::String(name, length[0]), ZEPH::String(vs, length[1]), ZEPH::String(ps, length[2])))
        return luaL_error(L, "load shader error %s\nvs:%s\nps:%s\n", name, vs, ps);
    return 0;
}
}

extern "C" int luaopen_shader_core(lua_State* L)
{
    luaL_checkversion(L);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &load);
    lua_setfield(L, -2, "load");
    return 1;
}

namespace QUADRON
{
void preloadShaderScriptModule(lua_State* L)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, &luaopen_shader_core);
    lua_setfield(L, -2, "shader.core");
    lua_pop(L, 1);
}
}
