#include "bench/support/BlockFloorWorld.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "engine/script/LuaValue.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

// "raycast" of the physics world called from Lua, against a hand-written lua_CFunction that reads
// the same two vector tables and the length, makes the same ray test on the same world and builds
// the same result table by hand. One Lua loop drives both, casting rays down onto a block floor
// from a grid of origins (every ray hits a block).
namespace
{
constexpr int kCalls = 10000;
constexpr int kFloorSide = 32;

float field(lua_State* L, int idx, const char* name)
{
    lua_getfield(L, idx, name);
    const auto value = static_cast<float>(lua_tonumberx(L, -1, nullptr));
    lua_pop(L, 1);
    return value;
}

ZEPH::Vector3 vectorAt(lua_State* L, int idx) { return {field(L, idx, "x"), field(L, idx, "y"), field(L, idx, "z")}; }

// The scripts' vector tables carry the metatable "Vector3" when the game defines it.
void setVectorMetatable(lua_State* L)
{
    if (lua_getglobal(L, "Vector3") == LUA_TTABLE)
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

// {x, y, z} under key, from floats as numbers or from block coordinates as integers.
template <typename Push, typename Component>
void setXYZ(lua_State* L, const char* key, Push push, Component x, Component y, Component z)
{
    lua_createtable(L, 0, 3);
    push(L, x);
    lua_setfield(L, -2, "x");
    push(L, y);
    lua_setfield(L, -2, "y");
    push(L, z);
    lua_setfield(L, -2, "z");
    setVectorMetatable(L);
    lua_setfield(L, -2, key);
}

void setVector(lua_State* L, const char* key, const ZEPH::Vector3& v) { setXYZ(L, key, &lua_pushnumber, v.x, v.y, v.z); }

constexpr const char* kHandWrittenClass = "HandWrittenPhysicsWorld";

// The usual hand-written binding: a userdata holding the world, checked against its metatable.
int handWrittenRaycast(lua_State* L)
{
    auto* world = *static_cast<QUADRON::PhysicsWorld**>(luaL_checkudata(L, 1, kHandWrittenClass));
    const ZEPH::Vector3 origin = vectorAt(L, 2);
    const ZEPH::Vector3 direction = vectorAt(L, 3);
    const float length = lua_isnoneornil(L, 4) ? 1000.0f : static_cast<float>(lua_tonumberx(L, 4, nullptr));
    QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> closest;
    closest.m_collisionFilterGroup = -1;
    closest.m_collisionFilterMask = -1;
    world->rayTest(ZEPH::Ray(origin, direction), length, closest);
    const QUADRON::RayTestResult& hit = closest.result;
    lua_createtable(L, 0, 5);
    lua_pushinteger(L, hit.target.getKind());
    lua_setfield(L, -2, "targetType");
    if (hit.target.getKind() == QUADRON::TestTarget::Block)
    {
        const QUADRON::BlockPos& pos = hit.target.getBlockPos();
        setXYZ(L, "blockPos", &lua_pushinteger, lua_Integer(pos.x), lua_Integer(pos.y), lua_Integer(pos.z));
    }
    if (hit.hitFraction < 1.0f)
    {
        setVector(L, "normalOnHitObject", hit.normal);
        setVector(L, "collidePos", hit.position);
    }
    lua_pushnumber(L, hit.hitFraction);
    lua_setfield(L, -2, "ratio");
    return 1;
}

void run(benchmark::State& state, bool ours)
{
    QUADRON::addEngineLogicScriptEntries();
    Bench::BlockFloorWorld floor(kFloorSide);
    lua_State* L = floor.world->getLuaState();
    QUADRON::PhysicsWorld* physics = &floor.map->getPhysicsWorld();
    if (ours)
        LUA_REGISTER::LuaValue<QUADRON::PhysicsWorld*>::push(L, physics);
    else
        Bench::pushHandWrittenObject(L, physics, kHandWrittenClass, "raycast", &handWrittenRaycast);
    lua_setglobal(L, "target");
    luaL_dostring(L, R"(
        Vector3 = {}
        function cast(n, side)
            local w, down, hits = target, {x = 0, y = -1, z = 0}, 0
            for i = 1, n do
                local r = w:raycast({x = i % side + 0.5, y = 4, z = (i // side) % side + 0.5}, down, 20)
                if r.targetType == 1 and r.blockPos.y == 0 then hits = hits + 1 end
            end
            return hits
        end)");
    Bench::timeScriptLoop(state, L, "cast", {kCalls, kFloorSide}, kCalls, "a ray missed the floor", kCalls);
}

void ours(benchmark::State& state) { run(state, true); }
void reference(benchmark::State& state) { run(state, false); }
}

BENCHMARK(reference)->Name("RaycastFromLua/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("RaycastFromLua/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("raycast through the script class / hand-written lua_CFunction (target: at most 1.2x)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
