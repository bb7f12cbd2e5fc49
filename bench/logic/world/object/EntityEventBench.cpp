// Raising "moveStatusChange" through the entity's event wrapper with an empty "entity_event",
// against hand-written protected calls of the same function with the same arguments (the
// entity's script object, the event name and three integers) under the same handler, with CPU
// timing and profiling off. "ratio" is ours over the hand-written.

#include "bench/engine/script/PairedRuns.h"
#include "bench/logic/bindings/CachingInstanceWriter.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/Entity.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace
{
constexpr int RaisesPerRun = 100000;

class BenchEntity : public QUADRON::Entity
{
public:
    explicit BenchEntity(QUADRON::World* world) : Entity(nullptr, world, 1) {}
    bool isControl() const override { return false; }
};

class EntityEvents
{
public:
    EntityEvents()
        : m_world("g1")
        , L(m_world.getLuaState())
    {
        luaL_dostring(L, LogicBench::cachingInstanceWriter().c_str());
        LUA_REGISTER::registerInstanceWriter(L, -1, &m_world);
        luaL_dostring(L, "function entity_event() end function release_game() end");
        lua_settop(L, 0);
        m_pEntity = new BenchEntity(&m_world);
    }

    void raiseOurs()
    {
        for (int i = 0; i < RaisesPerRun; ++i)
            m_pEntity->entityScriptEvent("moveStatusChange", m_pEntity->getObjID(), 3, 2);
    }

    void callByHand()
    {
        for (int i = 0; i < RaisesPerRun; ++i)
        {
            const int top = lua_gettop(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
            lua_getglobal(L, "entity_event");
            LUA_REGISTER::pushInstance(L, m_pEntity);
            lua_pushliteral(L, "moveStatusChange");
            lua_pushinteger(L, m_pEntity->getObjID());
            lua_pushinteger(L, 3);
            lua_pushinteger(L, 2);
            if (lua_pcall(L, 5, 0, top + 1) != LUA_OK)
                LUA_REGISTER::LuaDebug::scriptException(L, "%s", lua_tostring(L, -1));
            lua_settop(L, top);
        }
    }

private:
    QUADRON::World m_world; // deletes the entity
    lua_State* L;
    BenchEntity* m_pEntity = nullptr;
};

void BM_RaiseMoveStatusChange(benchmark::State& state)
{
    EntityEvents events;
    ScriptBench::timePairedRuns(state, RaisesPerRun, "hand_pcall", [&](bool ours) {
        ours ? events.raiseOurs() : events.callByHand();
    });
}
BENCHMARK(BM_RaiseMoveStatusChange);
}
