// The script class of the client world object called from Lua as a frame calls it.
//
// BM_GetViewerPos: 100,000 calls of q:getViewerPos() in a Lua loop, each answer a new table
// {x, y, z} with the global Vector3 as metatable, against a hand-written lua_CFunction in the
// same class table that checks its object's class and pushes the same table. Both are found by
// the same method lookup. The
// paired runs time both in every iteration; "ratio" is ours over the reference's (target at
// most 1.15).

#include "client/world/Quadron.h"
#include "client/world/bindings/QuadronScriptClass.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace
{
constexpr int ViewerPosCalls = 100000;

void setReferenceField(lua_State* L, const char* key, float value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

// What a hand-written method does for the same answer: its object must be a userdata of the
// class (its metatable the class's object metatable, the closure's upvalue), then the table is
// made.
int referenceViewerPos(lua_State* L)
{
    const bool ofClass = lua_getmetatable(L, 1) != 0 && lua_rawequal(L, -1, lua_upvalueindex(1)) != 0;
    if (!ofClass)
        return luaL_error(L, "no object of the class");
    lua_pop(L, 1);
    const ZEPH::Vector3& position = QUADRON::Quadron::Instance()->getViewerPos();
    lua_createtable(L, 0, 3);
    setReferenceField(L, "x", position.x);
    setReferenceField(L, "y", position.y);
    setReferenceField(L, "z", position.z);
    lua_getglobal(L, "Vector3");
    lua_setmetatable(L, -2);
    return 1;
}

void BM_GetViewerPos(benchmark::State& state)
{
    QUADRON::Quadron* quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
    quadron->viewerTo.position = ZEPH::Vector3(3.0f, 70.0f, -12.5f);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    QUADRON::openQuadronScriptClass(L);
    // The metatable that the class's objects carry.
    lua_getglobal(L, "Quadron");
    lua_getfield(L, -1, "Instance");
    lua_call(L, 0, 1);
    lua_getmetatable(L, -1);
    lua_remove(L, -2);
    lua_pushcclosure(L, &referenceViewerPos, 1);
    lua_setfield(L, -2, "referenceViewerPos");
    lua_settop(L, 0);
    const int loaded = luaL_dostring(L, R"(
        Vector3 = {}
        local q = Quadron.Instance()
        function ours(n) local v for i = 1, n do v = q:getViewerPos() end return v end
        function reference(n) local v for i = 1, n do v = q:referenceViewerPos() end return v end
    )");
    if (loaded != LUA_OK)
        state.SkipWithError(lua_tostring(L, -1));
    ScriptBench::timePairedRuns(state, ViewerPosCalls, "hand_written", [&](bool ours) {
        lua_getglobal(L, ours ? "ours" : "reference");
        lua_pushinteger(L, ViewerPosCalls);
        lua_call(L, 1, 1);
        lua_settop(L, 0);
    });
    lua_close(L);
    ZEPH::Singleton<QUADRON::Quadron>::destroy();
}
BENCHMARK(BM_GetViewerPos)->Unit(benchmark::kMillisecond);
}
