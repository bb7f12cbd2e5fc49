// A million reads and writes of "curHp" and calls of "getSpeed" through the script class
// "Entity" (its accessor object, through the instance writer's var_get and var_set, and its
// method closure), against hand-written Lua C functions that find the entity by the same
// instance reference and do the same field access and call. How a game's writer finds a name
// in the class tables is its own script and stays out of both sides. "ratio" is ours over the
// hand-written.

#include "bench/engine/script/PairedRuns.h"
#include "engine/log/Log.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/Entity.h"
#include "logic/world/World.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace
{
constexpr int RoundsPerRun = 1000000;

class BenchEntity : public QUADRON::Entity
{
public:
    explicit BenchEntity(QUADRON::World* world) : Entity(nullptr, world, 1) {}
    bool isControl() const override { return false; }
};

QUADRON::Entity* handSelf(lua_State* L)
{
    auto* entity = dynamic_cast<QUADRON::Entity*>(LUA_REGISTER::checkInstance(L, 1));
    if (entity == nullptr)
        luaL_error(L, "no entity");
    return entity;
}

int handGetHp(lua_State* L)
{
    lua_pushnumber(L, handSelf(L)->curHp);
    return 1;
}

int handSetHp(lua_State* L)
{
    const auto value = static_cast<float>(lua_tonumberx(L, 2, nullptr));
    handSelf(L)->curHp = value;
    return 0;
}

int handGetSpeed(lua_State* L)
{
    lua_pushnumber(L, handSelf(L)->getSpeed());
    return 1;
}

const char* const OursChunk = R"(
    local e, n = ...
    local get, set = InstanceWriter.var_get, InstanceWriter.var_set
    local curHp, getSpeed = rawget(Entity, "curHp"), rawget(Entity, "getSpeed")
    return function()
        for i = 1, n do
            set(e, curHp, get(e, curHp) + 1)
            getSpeed(e)
        end
    end
)";

const char* const HandChunk = R"(
    local e, n, getHp, setHp, getSpeed = ...
    return function()
        for i = 1, n do
            setHp(e, getHp(e) + 1)
            getSpeed(e)
        end
    end
)";

class EntityAccess
{
public:
    EntityAccess()
        : m_world((QUADRON::registerEntityScriptClass(), "g1"))
        , L(m_world.getLuaState())
    {
        BindingsTest::registerInstanceWriter(L, &m_world);
        // The world tells scripts the game is released when it goes.
        luaL_dostring(L, "function release_game() end");
        m_pEntity = new BenchEntity(&m_world);
        m_nOurs = loadLoop(OursChunk, false);
        m_nHand = loadLoop(HandChunk, true);
    }

    void run(bool ours)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ours ? m_nOurs : m_nHand);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK)
        {
            ZEPH_LOG_ERROR("entity access bench: %s", lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }

private:
    int loadLoop(const char* chunk, bool withHandFunctions)
    {
        luaL_loadstring(L, chunk);
        LUA_REGISTER::pushInstance(L, m_pEntity);
        lua_pushinteger(L, RoundsPerRun);
        int arguments = 2;
        if (withHandFunctions)
        {
            lua_pushcfunction(L, &handGetHp);
            lua_pushcfunction(L, &handSetHp);
            lua_pushcfunction(L, &handGetSpeed);
            arguments += 3;
        }
        lua_call(L, arguments, 1);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    QUADRON::World m_world; // deletes the entity
    lua_State* L;
    BenchEntity* m_pEntity = nullptr;
    int m_nOurs = LUA_NOREF;
    int m_nHand = LUA_NOREF;
};

void BM_EntityPropertyAndMethod(benchmark::State& state)
{
    EntityAccess access;
    ScriptBench::timePairedRuns(state, RoundsPerRun, "hand_cfunction", [&](bool ours) { access.run(ours); });
}
BENCHMARK(BM_EntityPropertyAndMethod)->Unit(benchmark::kMillisecond);
}
