// One touch event through the input chain of eight native handlers and one script handler,
// against calling the same nine handlers directly with the same event: the eight native ones as
// virtual calls and the script one as one lua_pcall of its function with the handler table and
// the event proxy. The paired runs time both in every iteration; "ratio" is our time over the
// direct calls' (the target is at most 1.2).

#include "client/input/InputSystem.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/PtrProxy.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

namespace
{
constexpr int EventsPerRun = 1000;
constexpr int NativeHandlers = 8;

// Looks at the first finger, as a handler that does not want it does.
class PassingHandler : public QUADRON::InputHandler
{
public:
    bool handleTouch(QUADRON::TouchScreenInput& input) override
    {
        if (!input.touches.empty())
            m_fSeen += input.touches.front().position.x;
        return false;
    }
    float m_fSeen = 0.0f;
};

int addScriptHandler(lua_State* L)
{
    QUADRON::InputSystem::Instance()->luaAddHandler(L, 1, static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

void BM_TouchThroughNativeAndScriptHandlers(benchmark::State& state)
{
    QUADRON::InputSystem* input = ZEPH::Singleton<QUADRON::InputSystem>::create();
    std::vector<std::shared_ptr<QUADRON::InputHandler>> handlers;
    for (int i = 0; i < NativeHandlers; ++i)
    {
        handlers.push_back(std::make_shared<PassingHandler>());
        input->addHandler(handlers.back(), 100.0f * static_cast<float>(i + 1));
    }

    auto engine = std::make_unique<LUA_REGISTER::LuaEngine>();
    engine->init();
    lua_State* L = engine->getState();
    lua_register(L, "addHandler", &addScriptHandler);
    luaL_dostring(L, "handler = {handleInput = function(self, input) return false end}\n"
                     "addHandler(handler, 900)");
    lua_getglobal(L, "handler");
    const int table = luaL_ref(L, LUA_REGISTRYINDEX);
    luaL_dostring(L, "return handler.handleInput");
    const int function = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, 0);

    QUADRON::TouchScreenInput event;
    event.subtype = QUADRON::TouchScreenInput::Move;
    event.touches.push_back({1, {320.0f, 240.0f}});

    // Each run makes as many proxies as the other: collecting them at the start of every run puts
    // the same collection on both sides, where the collector's own pace would fall on either.
    lua_gc(L, LUA_GCSTOP, 0);
    ScriptBench::timePairedRuns(state, EventsPerRun, "direct", [&](bool ours) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        if (ours)
        {
            for (int i = 0; i < EventsPerRun; ++i)
                benchmark::DoNotOptimize(input->handleEvent(event));
            return;
        }
        for (int i = 0; i < EventsPerRun; ++i)
        {
            bool consumed = false;
            for (const auto& handler : handlers)
                consumed = consumed || handler->handleTouch(event);
            lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
            lua_rawgeti(L, LUA_REGISTRYINDEX, function);
            lua_rawgeti(L, LUA_REGISTRYINDEX, table);
            LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::PtrProxy<QUADRON::TouchScreenInput>>(L, &event);
            LUA_REGISTER::ProxyImpl::attachClassTable(L, "TouchScreenInput", "TouchScreenInput");
            if (lua_pcall(L, 2, 1, 1) == LUA_OK)
                consumed = consumed || lua_toboolean(L, -1) != 0;
            lua_settop(L, 0);
            benchmark::DoNotOptimize(consumed);
        }
    });
    luaL_unref(L, LUA_REGISTRYINDEX, table);
    luaL_unref(L, LUA_REGISTRYINDEX, function);
    engine.reset();
    ZEPH::Singleton<QUADRON::InputSystem>::destroy();
}
BENCHMARK(BM_TouchThroughNativeAndScriptHandlers);
}
