// A configuration table as a game script hands it to loadBlockConfig, loadEntityConfig,
// loadMissileConfig, loadDropItemConfig and loadBuffConfig, "triggers", attach points, seats and colours
// included: the input is the script text of one chunk that returns the table, run in a bare
// state without libraries and with a step limit. Each table is loaded twice, so the reload path
// runs too.
#include "logic/world/BlockConfigManager.h"
#include "logic/world/ObjectConfigManagers.h"

#include <lua.hpp>

#include <cstdint>

namespace
{
constexpr int kConfigStepLimit = 100000;

void stopLongConfigRuns(lua_State* L, lua_Debug*) { luaL_error(L, "step limit"); }

int loadConfigTables(lua_State* L)
{
    QUADRON::BlockConfigManager blocks(nullptr);
    QUADRON::EntityConfigManager entities;
    QUADRON::MissileConfigManager missiles;
    QUADRON::DropItemConfigManager items;
    QUADRON::BuffConfigManager buffs;
    for (int round = 0; round < 2; ++round)
    {
        blocks.loadBlockConfig(L, 7, 1, round == 1);
        entities.loadEntityConfig(L, 7, 1);
        missiles.parse(L, 7, 1);
        items.parse(L, 7, 1);
        buffs.loadBuffConfig(L, 7, 1);
    }
    blocks.getConfig(8, true);
    return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopLongConfigRuns, LUA_MASKCOUNT, kConfigStepLimit);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "config", "t") == LUA_OK &&
        lua_pcall(L, 0, 1, 0) == LUA_OK && lua_istable(L, -1))
    {
        lua_pushcfunction(L, &loadConfigTables);
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
    }
    lua_close(L);
    return 0;
}
