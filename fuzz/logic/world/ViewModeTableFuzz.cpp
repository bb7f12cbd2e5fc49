// A camera configuration as a game script gives it to loadCameraCfg, and a single view-mode
// table as the client's changeCameraCfg passes it on: the input is the script text of one
// chunk that returns the table, run in a bare state without libraries and with a step limit.
#include "logic/world/ViewModeConfig.h"

#include <lua.hpp>

#include <cstdint>

namespace
{
constexpr int kStepLimit = 100000;

void stopLongRuns(lua_State* L, lua_Debug*) { luaL_error(L, "step limit"); }

int readCameraConfig(lua_State* L)
{
    QUADRON::ViewModeConfig config;
    config.loadViewModeConfig(L, 1);
    config.readViewModeTable(L, 1, -1);
    config.setViewMode(config.nextEnabledViewMode());
    lua_newtable(L);
    config.writeViewModeTable(9, L, -1);
    return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopLongRuns, LUA_MASKCOUNT, kStepLimit);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "camera", "t") == LUA_OK &&
        lua_pcall(L, 0, 1, 0) == LUA_OK)
    {
        lua_pushcfunction(L, &readCameraConfig);
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
    }
    lua_close(L);
    return 0;
}
