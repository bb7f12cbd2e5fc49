// A configuration table as a game script writes it (a block, entity, item or missile
// configuration, or a shape given to a collision object): the input is the script text of one
// chunk that returns the table, run in a bare state without libraries and with a step limit.
#include "engine/script/TableVisitor.h"
#include "logic/physics/ColliderConfig.h"

#include <lua.hpp>

#include <cstdint>

namespace
{
constexpr int kStepLimit = 100000;

void stopLongRuns(lua_State* L, lua_Debug*) { luaL_error(L, "step limit"); }

int parse(lua_State* L)
{
    LUA_REGISTER::TableVisitor config(L, 1);
    QUADRON::ColliderConfig out;
    QUADRON::ColliderConfig::ParseFromConfig(config, out);
    QUADRON::ColliderConfig::ParseColliderConfig(config);
    QUADRON::ColliderConfig::ParseBoundingVolumeTable(config);
    QUADRON::ColliderConfig::ParseCollisionBoxes(config);
    return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = luaL_newstate();
    lua_sethook(L, &stopLongRuns, LUA_MASKCOUNT, kStepLimit);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "config", "t") == LUA_OK &&
        lua_pcall(L, 0, 1, 0) == LUA_OK && lua_istable(L, -1))
    {
        lua_pushcfunction(L, &parse);
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
    }
    lua_close(L);
    return 0;
}
