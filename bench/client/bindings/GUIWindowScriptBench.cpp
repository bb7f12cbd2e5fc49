/*
 * Measures what the binding adds to a window method call, by running one Lua loop over the same
 * window, pushed either by ObjectConversion or as a hand-written userdata. run stores the chosen
 * form in the global target, and the loops call GetName or SetText on it without knowing which
 * form it is. On the hand-written side a call goes through the metatable's __index table to a C
 * function, which turns the stored handle back into a window before doing its work.
 */
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "engine/gui/GUIString.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/HandleSystem.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <cstring>

// "GetName" and "SetText" of a window called from Lua through its handle, against hand-written
// lua_CFunctions that read the handle from their own userdata, resolve it in the handle table and
// make the same native calls. SetText alternates two texts, so every call changes the text and
// fires its event on both sides.
namespace
{
constexpr int kCalls = 10000;
constexpr const char* kHandWrittenClass = "HandWrittenGUIWindow";

// luaL_checkudata raises a Lua error unless argument 1 carries the metatable registered under
// kHandWrittenClass. luaL_error does not return either, so callers get a window that is not null
// and need no check of their own.
ZEPH::GUIWindow* handWrittenWindow(lua_State* L)
{
    const std::uint32_t handle = *static_cast<std::uint32_t*>(luaL_checkudata(L, 1, kHandWrittenClass));
    ZEPH::GUIWindow* window = ZEPH::HandleSystem::resolve(handle);
    if (window == nullptr)
        luaL_error(L, "access object by invalid handle. stack index %d", 1);
    return window;
}

int handWrittenGetName(lua_State* L)
{
    ZEPH::GUIString name(handWrittenWindow(L)->GetName());
    // lua_pushstring copies the bytes, so name can be destroyed on return.
    lua_pushstring(L, name.c_str());
    return 1;
}

int handWrittenSetText(lua_State* L)
{
    // Resolved before text is built, so a stale handle raises its error while there is no local
    // string to clean up.
    ZEPH::GUIWindow* window = handWrittenWindow(L);
    ZEPH::GUIString text;
    // A number is converted to its string form; for nil, a table or a missing argument
    // lua_tolstring gives null and text stays as constructed.
    if (const char* bytes = lua_tolstring(L, 2, nullptr))
        text.assign(bytes, std::strlen(bytes));
    window->SetText(text);
    return 0;
}

void pushHandWrittenWindow(lua_State* L, ZEPH::GUIWindow* window)
{
    *static_cast<std::uint32_t*>(lua_newuserdata(L, sizeof(std::uint32_t))) = window->GetHandle();
    luaL_newmetatable(L, kHandWrittenClass);
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, &handWrittenGetName);
    lua_setfield(L, -2, "GetName");
    lua_pushcfunction(L, &handWrittenSetText);
    lua_setfield(L, -2, "SetText");
    // Up to here -2 was the method table, below the function being stored. Now the method table
    // itself is on top and -2 is the metatable, which receives it as __index.
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
}

// getNames counts the names equal to "bench", the name run creates the window with, so it returns
// n only if every call gave that name. setTexts returns n itself.
constexpr const char* kLoops = R"(
    function getNames(n)
        local w, count = target, 0
        for i = 1, n do
            if w:GetName() == "bench" then count = count + 1 end
        end
        return count
    end
    function setTexts(n)
        local w, texts = target, {"first", "second"}
        for i = 1, n do w:SetText(texts[i % 2 + 1]) end
        return n
    end)";

void run(benchmark::State& state, bool ours, const char* loop)
{
    using namespace ZEPH;
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGUIWindowScriptClass);
    GUIWindowManager* manager = Singleton<GUIWindowManager>::create();
    GUIWindow* window = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "bench");
    {
        // The engine lives in its own scope so that it is gone before the manager that made the
        // window is destroyed.
        LUA_REGISTER::LuaEngine engine;
        engine.init();
        lua_State* L = engine.getState();
        if (ours)
            LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, window);
        else
            pushHandWrittenWindow(L, window);
        lua_setglobal(L, "target");
        luaL_dostring(L, kLoops);
        Bench::timeScriptLoop(state, L, loop, {kCalls}, kCalls, "a call failed", kCalls);
    }
    Singleton<GUIWindowManager>::destroy();
}

// The loop is passed on by name, so the string has to match a function defined in kLoops.
void getNameOurs(benchmark::State& state) { run(state, true, "getNames"); }
void getNameReference(benchmark::State& state) { run(state, false, "getNames"); }
void setTextOurs(benchmark::State& state) { run(state, true, "setTexts"); }
void setTextReference(benchmark::State& state) { run(state, false, "setTexts"); }
}

BENCHMARK(getNameReference)->Name("GetName/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(getNameOurs)->Name("GetName/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(setTextReference)->Name("SetText/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(setTextOurs)->Name("SetText/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("window methods through handles / hand-written lua_CFunctions (target: at most 1.15x)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
