#include "bench/engine/guiwidget/CeguiNullSystem.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "client/bindings/CEGUICoreScriptClasses.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "client/bindings/CEGUIWindowScriptClass.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/NativeCharge.h"

#include <CEGUI/WindowManager.h>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>

// "setProperty"("Text", a 32-character text) from Lua on a window of the library under its Null
// renderer, against what a user would write instead: a hand-written Lua C function of the same
// call that also charges the texts it gives the window to the script's state, as the binding must
// (the row judged). The hand-written function without the charge, and the native call with the
// name and the text prebuilt as the library's strings, are shown beside it for information: no
// call through a script reaches the latter. Two texts alternate, so every call changes the text on
// all sides.
namespace
{
constexpr int kCalls = 10000;
constexpr const char* kFirst = "abcdefghijklmnopqrstuvwxyz012345";
constexpr const char* kSecond = "ABCDEFGHIJKLMNOPQRSTUVWXYZ543210";

constexpr const char* kLoop = R"(
    function setTexts(n)
        local w, texts = target, {"abcdefghijklmnopqrstuvwxyz012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ543210"}
        for i = 1, n do w:setProperty("Text", texts[i % 2 + 1]) end
        return n
    end)";

void setPropertyOurs(benchmark::State& state)
{
    for (auto open : {&GameClient::openCEGUIEventSetScriptClass, &GameClient::openCEGUIPropertySetScriptClass,
                      &GameClient::openCEGUIElementScriptClass, &GameClient::openCEGUINamedElementScriptClass,
                      &GameClient::openCEGUIWindowScriptClass})
        LUA_REGISTER::AutoRunner::addOnce(open);
    CeguiNullSystem system;
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "bench");
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    LUA_REGISTER::ObjectConversion<CEGUI::Window>::push(L, window);
    lua_setglobal(L, "target");
    luaL_dostring(L, kLoop);
    Bench::timeScriptLoop(state, L, "setTexts", {kCalls}, kCalls, "a call failed", kCalls);
}

// A hand-written Lua C function doing what the binding must: the window as a userdata of its own
// metatable, checked to be alive before it is used, the two texts checked to be strings and
// converted by the library's UTF-8 constructor, then the library's call.
int handWrittenSetProperty(lua_State* L)
{
    auto* window = *static_cast<CEGUI::Window**>(luaL_checkudata(L, 1, "HandWrittenCEGUIWindow"));
    if (!CEGUI::WindowManager::getSingleton().isAlive(window))
        return luaL_error(L, "the window is gone");
    std::size_t nameLength = 0;
    const char* name = luaL_checklstring(L, 2, &nameLength);
    std::size_t valueLength = 0;
    const char* value = luaL_checklstring(L, 3, &valueLength);
    window->setProperty(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(name), nameLength),
                        CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(value), valueLength));
    return 0;
}

void setPropertyHandWritten(benchmark::State& state)
{
    CeguiNullSystem system;
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "bench");
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    Bench::pushHandWrittenObject(L, window, "HandWrittenCEGUIWindow", "setProperty", &handWrittenSetProperty);
    lua_setglobal(L, "target");
    luaL_dostring(L, kLoop);
    Bench::timeScriptLoop(state, L, "setTexts", {kCalls}, kCalls, "a call failed", kCalls);
}

// The hand-written function's window with the charge of its texts, as a user keeps them.
struct ChargedWindow
{
    CEGUI::Window* window;
    LUA_REGISTER::NativeCharge texts;
};

std::size_t heldTextBytes(const CEGUI::Window& window)
{
    return (window.getText().length() + window.getTooltipText().length()) * sizeof(CEGUI::String::value_type);
}

// The same, charging the texts: before the call the charge covers what the window may hold after
// it, after it (the window asked again: a handler of its text may have destroyed it) the charge
// follows what the window holds, by the engine's rule for setters called every frame.
int handWrittenChargedSetProperty(lua_State* L)
{
    auto* charged = *static_cast<ChargedWindow**>(luaL_checkudata(L, 1, "HandWrittenChargedCEGUIWindow"));
    CEGUI::Window* window = charged->window;
    const CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    if (!manager.isAlive(window))
        return luaL_error(L, "the window is gone");
    const std::uint64_t serial = window->getSerial();
    std::size_t nameLength = 0;
    const char* name = luaL_checklstring(L, 2, &nameLength);
    std::size_t valueLength = 0;
    const char* value = luaL_checklstring(L, 3, &valueLength);
    const std::size_t given = (nameLength + valueLength) * sizeof(CEGUI::String::value_type);
    if (!LUA_REGISTER::reserveHeld(L, charged->texts, heldTextBytes(*window) + given))
        return luaL_error(L, "not enough memory");
    window->setProperty(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(name), nameLength),
                        CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(value), valueLength));
    if (manager.isAlive(window) && window->getSerial() == serial &&
        !LUA_REGISTER::settleHeld(L, charged->texts, heldTextBytes(*window), given))
        return luaL_error(L, "not enough memory");
    return 0;
}

void setPropertyHandWrittenCharged(benchmark::State& state)
{
    CeguiNullSystem system;
    ChargedWindow charged{CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "bench"), {}};
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    Bench::pushHandWrittenObject(L, &charged, "HandWrittenChargedCEGUIWindow", "setProperty",
                                 &handWrittenChargedSetProperty);
    lua_setglobal(L, "target");
    luaL_dostring(L, kLoop);
    Bench::timeScriptLoop(state, L, "setTexts", {kCalls}, kCalls, "a call failed", kCalls);
}

void setPropertyReference(benchmark::State& state)
{
    CeguiNullSystem system;
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "bench");
    const CEGUI::String name("Text");
    const CEGUI::String texts[] = {CEGUI::String(kFirst), CEGUI::String(kSecond)};
    for (auto _ : state)
    {
        for (int i = 1; i <= kCalls; ++i)
            window->setProperty(name, texts[i % 2]);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
}

BENCHMARK(setPropertyReference)->Name("setProperty/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(setPropertyOurs)->Name("setProperty/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(setPropertyHandWritten)->Name("setPropertyFromLua/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(setPropertyOurs)->Name("setPropertyFromLua/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(setPropertyHandWrittenCharged)->Name("setPropertyChargedFromLua/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(setPropertyOurs)->Name("setPropertyChargedFromLua/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("a 32-character text property from Lua / a hand-written Lua C function of the same "
                                  "call charging the texts (setPropertyChargedFromLua, target: at most 1.3x); "
                                  "setPropertyFromLua: against the one without the charge, setProperty: against "
                                  "the native call with prebuilt strings, both for information",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
