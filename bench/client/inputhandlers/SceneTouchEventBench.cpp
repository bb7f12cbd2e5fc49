// 10,000 moves of the scene finger through the nine built-in handlers of the input chain into a
// Lua "player_event" that counts them, against the same results made by hand, in two rows:
// - the two calls a move must make, alone: a lua_pcall of "client_event" with its five arguments,
//   then one of "player_event" with the same seven arguments (the main player's script object
//   pushed as the chain pushes it), each under an error handler as a caller that reports script
//   errors makes them;
// - a hand-written handler of the one scene finger, as a user would write one instead of the
//   chain: the same two calls around what the chain keeps for them, the finger's record (time,
//   raw and touch points, dead zone) and the settings' mouse samples, read by the camera and by
//   scripts.
// The paired runs time both in every iteration; "ratio" is our time over the reference's.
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
#include "client/inputhandlers/TouchHandlerContext.h"
#include "client/world/CaIndicatorInputHandler.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/Entity.h"
#include "logic/world/GameSettings.h"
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

// The scene handler's move threshold at scale 1.
constexpr float MoveThreshold = 8.0f;

// The two calls of one move, made directly under one error handler.
void callBothDirectly(lua_State* L, QUADRON::Entity* player, const ZEPH::Vector2& at, const ZEPH::Vector2& before)
{
    lua_pushcfunction(L, traceback);
    lua_getglobal(L, "client_event");
    lua_pushstring(L, "emit_event");
    lua_pushstring(L, "EVENT_SCREEN_TOUCH_MOVE");
    lua_pushnumber(L, at.x);
    lua_pushnumber(L, at.y);
    lua_pushinteger(L, 1);
    lua_pcall(L, 5, 0, -7);
    lua_getglobal(L, "player_event");
    LUA_REGISTER::LuaValue<QUADRON::Entity*>::push(L, player);
    lua_pushstring(L, "scene_touch_move");
    lua_pushnumber(L, at.x);
    lua_pushnumber(L, at.y);
    lua_pushnumber(L, before.x);
    lua_pushnumber(L, before.y);
    lua_pushinteger(L, 0);
    lua_pcall(L, 7, 0, -9);
    lua_pop(L, 1);
}

// The game with its world, main player and counting scripts, the nine built-in handlers in
// their chain and the scene finger pressed; all of it goes with the object.
class PressedSceneFinger
{
public:
    PressedSceneFinger()
    {
        using namespace QUADRON;
        BindingsTest::addScriptClasses();
        ZEPH::Singleton<ZEPH::TouchManager>::create();
        m_pGame = ZEPH::Singleton<Quadron>::create(20.0f);
        m_pGame->init();
        m_pGame->initWorld("main", Bench::gameScriptEngine("entity_event"));
        m_pState = m_pGame->world->getScriptEngine()->getState();
        m_bReady = BindingsTest::registerInstanceWriter(m_pState, m_pGame->world).empty() &&
                   luaL_dostring(m_pState,
                                 "moves = 0\n"
                                 "function client_event() end\n"
                                 "function player_event(player, name, x, y, px, py, n) moves = moves + 1 end") ==
                       LUA_OK &&
                   m_pGame->createMainPlayer(0, 77, "hero") != nullptr;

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
        if (!m_bReady)
            return;
        TouchScreenInput press;
        press.subtype = TouchScreenInput::Begin;
        press.touches.push_back({1, positionOf(1)});
        GameClient::dispatchTouch(press);
        m_bReady = ZEPH::TouchManager::Instance()->getTouch(1) != nullptr && m_pGame->gameSettings != nullptr;
    }
    ~PressedSceneFinger()
    {
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<ZEPH::TouchManager>::destroy();
    }
    PressedSceneFinger(const PressedSceneFinger&) = delete;
    PressedSceneFinger& operator=(const PressedSceneFinger&) = delete;

    bool ready() const { return m_bReady; }
    lua_State* state() const { return m_pState; }
    QUADRON::Entity* player() const { return m_pGame->player; }
    QUADRON::GameSettings& settings() const { return *m_pGame->gameSettings; }

    // Our side of both rows: every move through the whole chain.
    static void moveThroughChain()
    {
        for (int i = 0; i < Moves; ++i)
        {
            QUADRON::TouchScreenInput move;
            move.subtype = QUADRON::TouchScreenInput::Move;
            move.touches.push_back({1, positionOf(i)});
            GameClient::dispatchTouch(move);
        }
    }

    // The player events both sides made: two a move when no move fell in the dead zone.
    void countEvents(benchmark::State& state) const
    {
        lua_getglobal(m_pState, "moves");
        state.counters["player_events"] = static_cast<double>(lua_tointeger(m_pState, -1));
        lua_pop(m_pState, 1);
    }

private:
    QUADRON::Quadron* m_pGame = nullptr;
    lua_State* m_pState = nullptr;
    bool m_bReady = false;
};

// Times the chain against a reference that makes move i's results by hand, move by move.
template <typename Reference>
void timeChainAgainst(benchmark::State& state, const char* referenceName, Reference reference)
{
    const PressedSceneFinger game;
    if (!game.ready())
    {
        state.SkipWithError("the world, its player or its scripts could not be set up");
        return;
    }
    ScriptBench::timePairedRuns(state, Moves, referenceName, [&](bool ours) {
        if (ours)
        {
            PressedSceneFinger::moveThroughChain();
            return;
        }
        for (int i = 0; i < Moves; ++i)
            reference(game, i);
    });
    game.countEvents(state);
}

void BM_SceneTouchMovesIntoPlayerEvent(benchmark::State& state)
{
    timeChainAgainst(state, "direct", [](const PressedSceneFinger& game, int i) {
        callBothDirectly(game.state(), game.player(), positionOf(i), positionOf(i + 1));
    });
}
BENCHMARK(BM_SceneTouchMovesIntoPlayerEvent)->Unit(benchmark::kMillisecond);

void BM_SceneTouchMovesAgainstOneHandler(benchmark::State& state)
{
    timeChainAgainst(state, "one_handler", [](const PressedSceneFinger& game, int i) {
        const ZEPH::Vector2 at = positionOf(i);
        // The finger's record is found by its id, as every handler of the chain finds it.
        ZEPH::Touch* touch = ZEPH::TouchManager::Instance()->getTouch(1);
        // No move of the run lies in the dead zone (player_events shows it), so this skip never
        // drops the client event that the chain sends for such a move too.
        if (touch == nullptr || QUADRON::insideDeadZone(*touch, at))
            return;
        touch->setTimeStamp(QUADRON::touchClockMilliseconds());
        touch->setRawPoint(at);
        touch->setTouchPoint(at, MoveThreshold);
        QUADRON::GameSettings& settings = game.settings();
        settings.setMousePos(at.x, at.y, false);
        callBothDirectly(game.state(), game.player(), at, touch->getPrevPoint());
        // The cursor's sample replaces the window's: it follows a free cursor.
        settings.setMousePos(at.x, at.y, true);
        settings.setLastMousePos(at.x, at.y);
    });
}
BENCHMARK(BM_SceneTouchMovesAgainstOneHandler)->Unit(benchmark::kMillisecond);
}
