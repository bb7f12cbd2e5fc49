// Bound methods of the script class "EntityClient", one of each value kind, against a
// hand-written lua_CFunction doing the same reads and writes (the entity from its script table,
// the argument, the call and the result's push) called the same way from the same Lua loop:
// "getRenderPosition" (a number in, a Vector3 table out), "setAlpha" (two numbers in),
// "getActorCorner" (a number in, a Vector3 out), "getBaseAction" (a string out),
// "getActorRotateQ" (a number in, a Quaternion table out) and "setActions" (a string table of
// 8 pairs in, read by lua_next into an ordered map). The paired
// runs time both in every iteration; "ratio" is ours over the hand-written (target at most 1.15).

#include "client/classes/InstanceClasses.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/script/LuaValue.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/client/entity/RecordingActorSource.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
using QUADRON::EntityClient;

constexpr int CallsPerRun = 1000;

EntityClient& self(lua_State* L)
{
    auto* entity = dynamic_cast<EntityClient*>(LUA_REGISTER::checkInstance(L, 1));
    if (entity == nullptr)
        luaL_error(L, "no entity");
    return *entity;
}

int handRenderPosition(lua_State* L)
{
    const float partial = LUA_REGISTER::LuaValue<float>::read(L, 2);
    LUA_REGISTER::pushVector3Table(L, self(L).getInterpolatedPosition(partial));
    return 1;
}

int handSetAlpha(lua_State* L)
{
    const float alpha = LUA_REGISTER::LuaValue<float>::read(L, 2);
    const auto ticks = static_cast<std::int32_t>(lua_tointegerx(L, 3, nullptr));
    self(L).setAlpha(alpha, ticks);
    return 0;
}

int handActorCorner(lua_State* L)
{
    const float corner = LUA_REGISTER::LuaValue<float>::read(L, 2);
    LUA_REGISTER::pushVector3Table(L, self(L).getActorCorner(corner));
    return 1;
}

int handBaseAction(lua_State* L)
{
    const ZEPH::String action = self(L).getBaseActionLowerCase();
    lua_pushlstring(L, action.data(), action.size());
    return 1;
}

int handActorRotateQ(lua_State* L)
{
    const float partial = LUA_REGISTER::LuaValue<float>::read(L, 2);
    LUA_REGISTER::pushQuaternionTable(L, self(L).getActorRotateQ(partial));
    return 1;
}

// What one would write by hand: each key read from a copy, so that lua_next still finds the next.
int handSetActions(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    EntityClient::ActionTable actions;
    lua_pushnil(L);
    while (lua_next(L, 2) != 0)
    {
        lua_pushvalue(L, -2);
        std::size_t keyLength = 0, valueLength = 0;
        const char* key = luaL_checklstring(L, -1, &keyLength);
        const char* value = luaL_checklstring(L, -2, &valueLength);
        actions.entries[ZEPH::String(key, keyLength)] = ZEPH::String(value, valueLength);
        lua_pop(L, 2);
    }
    self(L).setActions(actions);
    return 0;
}

// Both forms are called as a function taken once from its table, so that what is timed is the
// call itself and not the method look-up.
const char* const Loops = R"(
    function positionLoop(f, e, n) for i = 1, n do local p = f(e, 0.5) end end
    function alphaLoop(f, e, n) for i = 1, n do f(e, 0.5, 0) end end
    function cornerLoop(f, e, n) for i = 1, n do local c = f(e, 3) end end
    function actionLoop(f, e, n) for i = 1, n do local a = f(e) end end
    function rotateLoop(f, e, n) for i = 1, n do local q = f(e, 0.5) end end
    function actionsLoop(f, e, n)
        local t = {walk = "run", idle = "stand", jump = "leap", fall = "drop",
                   sneak = "crouch", swim = "paddle", fly = "glide", dig = "mine"}
        for i = 1, n do f(e, t) end
    end
    Vector3 = {}
    Quaternion = {}
    function release_game() end
)";

// One world with one entity; "hand" holds the hand-written functions under the methods' names.
struct ScriptWorld
{
    ScriptWorld()
    {
        QUADRON::registerInstanceClasses();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = [] {
            auto actors = std::make_unique<EntityClientTest::RecordingActorSource>(
                std::map<std::string, float>{{"idle", -1.0f}});
            return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(actors)));
        };
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
        BindingsTest::addScriptClasses();
        world = std::make_unique<QUADRON::World>();
        L = world->getLuaState();
        BindingsTest::registerInstanceWriter(L, world.get());
        luaL_dostring(L, Loops);
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->actorName = "walker.actor";
        entity = new EntityClient(config, world.get(), 100);
        entity->setBaseAction("Walk");
        LUA_REGISTER::pushInstance(L, entity);
        lua_setglobal(L, "entity");
        lua_newtable(L);
        const luaL_Reg functions[] = {{"getRenderPosition", handRenderPosition},
                                      {"setAlpha", handSetAlpha},
                                      {"getActorCorner", handActorCorner},
                                      {"getBaseAction", handBaseAction},
                                      {"getActorRotateQ", handActorRotateQ},
                                      {"setActions", handSetActions},
                                      {nullptr, nullptr}};
        luaL_setfuncs(L, functions, 0);
        lua_setglobal(L, "hand");
    }
    ~ScriptWorld()
    {
        world->removeObject(entity);
        world.reset();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
    }

    void run(const char* loop, const char* method, bool ours)
    {
        lua_getglobal(L, loop);
        lua_getglobal(L, ours ? "EntityClient" : "hand");
        lua_getfield(L, -1, method);
        lua_remove(L, -2);
        lua_getglobal(L, "entity");
        lua_pushinteger(L, CallsPerRun);
        // A failing call would time only its error: stop instead.
        if (lua_pcall(L, 3, 0, 0) != LUA_OK)
        {
            std::fprintf(stderr, "%s: %s\n", method, lua_tostring(L, -1));
            std::abort();
        }
    }

    std::unique_ptr<QUADRON::World> world;
    lua_State* L = nullptr;
    EntityClient* entity = nullptr;
};

void timeLoop(benchmark::State& state, const char* loop, const char* method)
{
    ScriptWorld bench;
    ScriptBench::timePairedRuns(state, CallsPerRun, "hand", [&](bool ours) { bench.run(loop, method, ours); });
}

void BM_EntityClientGetRenderPosition(benchmark::State& state) { timeLoop(state, "positionLoop", "getRenderPosition"); }
void BM_EntityClientSetAlpha(benchmark::State& state) { timeLoop(state, "alphaLoop", "setAlpha"); }
void BM_EntityClientGetActorCorner(benchmark::State& state) { timeLoop(state, "cornerLoop", "getActorCorner"); }
void BM_EntityClientGetBaseAction(benchmark::State& state) { timeLoop(state, "actionLoop", "getBaseAction"); }
void BM_EntityClientGetActorRotateQ(benchmark::State& state) { timeLoop(state, "rotateLoop", "getActorRotateQ"); }
void BM_EntityClientSetActions(benchmark::State& state) { timeLoop(state, "actionsLoop", "setActions"); }
}

BENCHMARK(BM_EntityClientGetRenderPosition);
BENCHMARK(BM_EntityClientSetAlpha);
BENCHMARK(BM_EntityClientGetActorCorner);
BENCHMARK(BM_EntityClientGetBaseAction);
BENCHMARK(BM_EntityClientGetActorRotateQ);
BENCHMARK(BM_EntityClientSetActions);
