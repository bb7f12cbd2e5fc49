// A script's event table (the text of a Lua expression, run in a state without libraries and with
// an instruction budget) through the event builders of the input system: any value gives an
// event of its kind with defaults, never a crash. The value is read the way "handleInput" reads
// it, under a protected call as the script call around the bindings gives.
#include "client/input/InputScriptTables.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void stopRunaway(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget spent"); }

int readEvent(lua_State* L)
{
    QUADRON::InputScriptTables::readType(L, 1);
    if (!lua_istable(L, 1))
        return 0;
    QUADRON::InputScriptTables::readMouse(L, 1);
    QUADRON::InputScriptTables::readKeyboard(L, 1);
    const QUADRON::TouchScreenInput touch = QUADRON::InputScriptTables::readTouchScreen(L, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(touch.touches.size()));
    return 1;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopRunaway, LUA_MASKCOUNT, 100000);
    const std::string code = "return " + std::string(reinterpret_cast<const char*>(data), size);
    if (luaL_loadbufferx(L, code.data(), code.size(), "=event", "t") == LUA_OK && lua_pcall(L, 0, 1, 0) == LUA_OK)
    {
        lua_pushcfunction(L, &readEvent);
        lua_insert(L, -2);
        lua_pcall(L, 1, 1, 0);
    }
    lua_close(L);
    return 0;
}
