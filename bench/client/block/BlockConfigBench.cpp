// Registering 4,096 block tables of twelve keys each on the client (textures not loaded), against
// a hand-written Lua C reader that reads the same twelve keys with lua_getfield into a plain
// record. Registration looks up every logic and client key, present or not, and resets each
// record; the reader touches only the keys given. "ratio" is ours over the hand-written. The
// logic table alone is timed the same way, to show what the client's keys add.

#include "bench/engine/script/PairedRuns.h"
#include "client/block/BlockConfigManagerClient.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <array>
#include <string>

namespace
{
constexpr int BlockTableCount = 4096;

const char* const BlockTablesScript = R"(
local tables = {}
for i = 1, 4096 do
  tables[i] = {fullName = 'block' .. i, renderPass = i % 12, renderable = true, isOpaqueFullCube = i % 3 ~= 0,
               color = {0.5, 0.25, 1.0, 1.0}, texture = {'a.png', 'b.png', 'c.png', 'd.png', 'e.png', 'f.png'},
               lightOpacity = i % 16, lightEmitted = i % 5, hasStud = i % 2 == 0, colorInMinimap = 'FF8000',
               colorScale = 1.5, cullIfAdjacentOpaque = false}
end
return tables
)";

struct HandBlockRecord
{
    std::string fullName;
    std::int32_t renderPass = 0;
    bool renderable = true;
    bool isOpaqueFullCube = true;
    std::array<float, 4> color{1, 1, 1, 1};
    std::array<std::string, 6> texture;
    std::int32_t lightOpacity = 15;
    std::int32_t lightEmitted = 0;
    bool hasStud = false;
    std::string colorInMinimap;
    float colorScale = 1.0f;
    bool cullIfAdjacentOpaque = true;
};

bool flagAt(lua_State* L, int index)
{
    return lua_isboolean(L, index) ? lua_toboolean(L, index) != 0 : lua_tonumberx(L, index, nullptr) != 0;
}

void readHandBlockRecord(lua_State* L, int table, HandBlockRecord& record)
{
    if (lua_getfield(L, table, "fullName") == LUA_TSTRING)
        record.fullName = lua_tostring(L, -1);
    if (lua_getfield(L, table, "renderPass") != LUA_TNIL)
        record.renderPass = std::int32_t(lua_tointegerx(L, -1, nullptr));
    if (lua_getfield(L, table, "renderable") != LUA_TNIL)
        record.renderable = flagAt(L, -1);
    if (lua_getfield(L, table, "isOpaqueFullCube") != LUA_TNIL)
        record.isOpaqueFullCube = flagAt(L, -1);
    if (lua_getfield(L, table, "color") == LUA_TTABLE)
        for (int i = 0; i < 4; ++i)
        {
            lua_rawgeti(L, -1, i + 1);
            record.color[std::size_t(i)] = float(lua_tonumberx(L, -1, nullptr));
            lua_pop(L, 1);
        }
    if (lua_getfield(L, table, "texture") == LUA_TTABLE)
        for (int i = 0; i < 6; ++i)
        {
            lua_rawgeti(L, -1, i + 1);
            if (const char* text = lua_tostring(L, -1))
                record.texture[std::size_t(i)] = text;
            lua_pop(L, 1);
        }
    if (lua_getfield(L, table, "lightOpacity") != LUA_TNIL)
        record.lightOpacity = std::int32_t(lua_tointegerx(L, -1, nullptr));
    if (lua_getfield(L, table, "lightEmitted") != LUA_TNIL)
        record.lightEmitted = std::int32_t(lua_tointegerx(L, -1, nullptr));
    if (lua_getfield(L, table, "hasStud") != LUA_TNIL)
        record.hasStud = flagAt(L, -1);
    if (lua_getfield(L, table, "colorInMinimap") == LUA_TSTRING)
        record.colorInMinimap = lua_tostring(L, -1);
    if (lua_getfield(L, table, "colorScale") != LUA_TNIL)
        record.colorScale = float(lua_tonumberx(L, -1, nullptr));
    if (lua_getfield(L, table, "cullIfAdjacentOpaque") != LUA_TNIL)
        record.cullIfAdjacentOpaque = flagAt(L, -1);
    lua_settop(L, table);
}

// Registers every table through the manager against the hand-written reader.
template <typename Manager>
void timeBlockRegistration(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, BlockTablesScript) != LUA_OK)
    {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int tables = lua_gettop(L);
    Manager blocks(nullptr);
    std::vector<HandBlockRecord> records(BlockTableCount);
    ScriptBench::timePairedRuns(state, BlockTableCount, "lua_getfield", [&](bool ours) {
        for (int id = 1; id <= BlockTableCount; ++id)
        {
            lua_rawgeti(L, tables, id);
            if (ours)
                blocks.loadBlockConfig(L, id, -1, false);
            else
                readHandBlockRecord(L, lua_gettop(L), records[std::size_t(id - 1)]);
            lua_settop(L, tables);
        }
        benchmark::ClobberMemory();
    });
    lua_close(L);
}

void BM_RegisterBlockTablesOfTwelveKeys(benchmark::State& state)
{
    timeBlockRegistration<QUADRON::BlockConfigManagerClient>(state);
}

// The logic table's share of the client's registration: its keys, collider and triggers.
void BM_RegisterLogicBlockTablesOfTwelveKeys(benchmark::State& state)
{
    timeBlockRegistration<QUADRON::BlockConfigManager>(state);
}
}

BENCHMARK(BM_RegisterBlockTablesOfTwelveKeys);
BENCHMARK(BM_RegisterLogicBlockTablesOfTwelveKeys);
