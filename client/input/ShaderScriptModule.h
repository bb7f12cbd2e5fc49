#pragma once

struct lua_State;

// The script module "shader.core": "load"(name, vs, ps) adds a shader program of the two source
// texts to the engine's program manager, keeping a program of that name that exists; a failure
// raises "load shader error ...". Opened by require, never as a global.
extern "C" int luaopen_shader_core(lua_State* L);

namespace QUADRON
{
// Makes "shader.core" loadable by require in L (package.preload).
void preloadShaderScriptModule(lua_State* L);
}
