// A script's mutator table (the text of a Lua expression, run in a state without libraries and
// with an instruction budget) through the virtual camera's factory: any value gives a mutator
// with its parameters read, or none, never a crash. The mutator is installed as Body and run and
// zoomed once with and without its follow instance, as a frame of the brain would.
#include "client/cinemachine/VirtualCamera.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void stopRunaway(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); }

class Target : public QUADRON::Instance
{
public:
    ~Target() override { markRemoved(); }
};

void runMutator(const LUA_REGISTER::LuaFunctionRef& table)
{
    static Target target;
    Cinemachine::VirtualCamera camera("fuzz");
    camera.setMutator(Cinemachine::Body, Cinemachine::VirtualCamera::createMutator(table));
    for (const std::int64_t id : {target.getInstanceID(), std::int64_t{0}})
    {
        camera.followId = id;
        camera.mutate(0.25f);
        camera.applyZoom(-0.5f);
        camera.isUsable();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopRunaway, LUA_MASKCOUNT, 100000);
    const std::string code = "return " + std::string(reinterpret_cast<const char*>(data), size);
    if (luaL_loadbufferx(L, code.data(), code.size(), "=mutator", "t") == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK)
    {
        lua_sethook(L, nullptr, 0, 0);
        runMutator(LUA_REGISTER::LuaFunctionRef(L, -1));
    }
    lua_close(L);
    return 0;
}
