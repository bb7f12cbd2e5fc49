// A block table as a game script hands it to loadBlockConfig on the client: the rendering keys,
// colours, frame colours and the quad model "_quads" included. The input is the script text of
// one chunk that returns the table, run in a bare state without libraries and with a step
// limit. The table is registered twice, the second time with its textures (which find no
// renderer and are refused), and an id without a record takes the missing path.
#include "client/block/BlockConfigManagerClient.h"

#include <lua.hpp>

#include <cstdint>

namespace
{
constexpr int kBlockTableStepLimit = 100000;

void stopLongBlockTableRuns(lua_State* L, lua_Debug*) { luaL_error(L, "step limit"); }

int loadBlockTables(lua_State* L)
{
    QUADRON::BlockConfigManagerClient blocks(nullptr);
    for (int round = 0; round < 2; ++round)
        blocks.loadBlockConfig(L, 7, 1, round == 1);
    blocks.getConfig(8, true);
    return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopLongBlockTableRuns, LUA_MASKCOUNT, kBlockTableStepLimit);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "block", "t") == LUA_OK &&
        lua_pcall(L, 0, 1, 0) == LUA_OK && lua_istable(L, -1))
    {
        lua_pushcfunction(L, &loadBlockTables);
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
    }
    lua_close(L);
    return 0;
}
