// 10,000 moves of the scene finger through the nine built-in handlers of the input chain into a
// Lua "player_event" that counts them, against the two calls a move must make done directly: a
// lua_pcall of "client_event" with its five arguments, then one of "player_event" with the same
// seven arguments (the main player's script object pushed as the chain pushes it), each under an
// error handler as a caller that reports script errors makes them. The paired runs time both in
// every iteration; "ratio" is our time over the direct calls' (the target is at most 1.3).

#include "bench/support/GameScriptEngine.h"
#include "client/app/InputDispatch.h"
#include "client/entity/EntityClient.h"
#include "client/input/InputStateRecorder.h"
#include "client/input/InputSystem.h"
#include "client/inputhandlers/CEGUIInputHandler.h"
#include "client/inputhandlers/ClientEventSender.h"
#include "client/inputhandlers/DefaultInputHandler.h"
#include "client/inputhandlers/EditorInputHandler.h"
#include "client/inputhandlers/GizmoInputHandler.h"
#include "client/inputhandlers/LegacyUIInputHandler.h"
#include "client/inputhandlers/SceneInputHandler.h"
#include "client/world/CaIndicatorInputHandler.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/TouchManager.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/Entity.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>

namespace
{
constexpr int Moves = 10000;

// What a caller reporting script errors hands lua_pcall: the error with its traceback.
int traceback(lua_State* L)
{
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

// The finger goes to and fro by 20 pixels: every move is outside the dead zone.
ZEPH::Vector2 positionOf(int i) { return ZEPH::Vector2(i % 2 == 0 ? 300.0f : 320.0f, 200.0f); }

void BM_SceneTouchMovesIntoPlayerEvent(benchmark::State& state)
{
    using namespace QUADRON;
    BindingsTest::addScriptClasses();
    ZEPH::Singleton<ZEPH::TouchManager>::create();
    Quadron* quadron = ZEPH::Singleton<Quadron>::create(20.0f);
    quadron->init();
    quadron->initWorld("main", Bench::gameScriptEngine("entity_event"));
    lua_State* L = quadron->world->getScriptEngine()->getState();
    if (!BindingsTest::registerInstanceWriter(L, quadron->world).empty() ||
        luaL_dostring(L, "moves = 0\n"
                         "function client_event() end\n"
                         "function player_event(player, name, x, y, px, py, n) moves = moves + 1 end") != LUA_OK ||
        quadron->createMainPlayer(0, 77, "hero") == nullptr)
    {
        state.SkipWithError("the world, its player or its scripts could not be set up");
        return;
    }

    InputSystem* input = ZEPH::Singleton<InputSystem>::create();
    input->addHandler(std::make_shared<InputStateRecorder>(), InputSystem::RecorderPriority);
    input->addHandler(std::make_shared<ClientEventSender>(), InputSystem::ClientEventSenderPriority);
    input->addHandler(std::make_shared<CaIndicatorInputHandler>(), InputSystem::CaIndicatorPriority);
    input->addHandler(std::make_shared<EditorInputHandler>(), InputSystem::EditorPriority);
    input->addHandler(std::make_shared<GizmoInputHandler>(), InputSystem::GizmoPriority);
    input->addHandler(std::make_shared<CEGUIInputHandler>(), InputSystem::CEGUIPriority);
    input->addHandler(std::make_shared<LegacyUIInputHandler>(), InputSystem::LegacyUIPriority);
    input->addHandler(std::make_shared<SceneInputHandler>(), InputSystem::ScenePriority);
    input->addHandler(std::make_shared<DefaultInputHandler>(), InputSystem::DefaultPriority);
    TouchScreenInput press;
    press.subtype = TouchScreenInput::Begin;
    press.touches.push_back({1, positionOf(1)});
    GameClient::dispatchTouch(press);

    Entity* player = quadron->player;
    ScriptBench::timePairedRuns(state, Moves, "direct", [&](bool ours) {
        if (ours)
        {
            for (int i = 0; i < Moves; ++i)
            {
                TouchScreenInput move;
                move.subtype = TouchScreenInput::Move;
                move.touches.push_back({1, positionOf(i)});
                GameClient::dispatchTouch(move);
            }
            return;
        }
        for (int i = 0; i < Moves; ++i)
        {
            const ZEPH::Vector2 at = positionOf(i);
            const ZEPH::Vector2 before = positionOf(i + 1);
            lua_pushcfunction(L, traceback);
            lua_getglobal(L, "client_event");
            lua_pushstring(L, "emit_event");
            lua_pushstring(L, "EVENT_SCREEN_TOUCH_MOVE");
            lua_pushnumber(L, at.x);
            lua_pushnumber(L, at.y);
            lua_pushinteger(L, 1);
            lua_pcall(L, 5, 0, -7);
            lua_getglobal(L, "player_event");
            LUA_REGISTER::LuaValue<Entity*>::push(L, player);
            lua_pushstring(L, "scene_touch_move");
            lua_pushnumber(L, at.x);
            lua_pushnumber(L, at.y);
            lua_pushnumber(L, before.x);
            lua_pushnumber(L, before.y);
            lua_pushinteger(L, 0);
            lua_pcall(L, 7, 0, -9);
            lua_pop(L, 1);
        }
    });
    lua_getglobal(L, "moves");
    state.counters["player_events"] = static_cast<double>(lua_tointeger(L, -1));
    lua_pop(L, 1);

    ZEPH::Singleton<InputSystem>::destroy();
    ZEPH::Singleton<Quadron>::destroy();
    ZEPH::Singleton<ZEPH::TouchManager>::destroy();
}
BENCHMARK(BM_SceneTouchMovesIntoPlayerEvent)->Unit(benchmark::kMillisecond);
}
