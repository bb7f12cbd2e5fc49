#include "bench/support/RatioReporter.h"
#include "client/bindings/GUIScrollWidgetScriptClasses.h"
#include "client/bindings/GUIWindowScriptClass.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>
#include <vector>

// 200 items added one by one to a list box from Lua through their checked handles, against the
// same AddItem calls made from C++. Each call lays the list out again, as a script's adds do. The
// items are taken out of the list between iterations, untimed, so every iteration starts alike.
namespace
{
constexpr int kItems = 200;

constexpr const char* kLoop = R"(
    function addAll(n)
        local list, items = target, items
        for i = 1, n do list:AddItem(items[i], true) end
        return n
    end)";

struct ListFixture
{
    ListFixture()
    {
        using namespace ZEPH;
        registerWidgetTypes();
        manager = Singleton<GUIWindowManager>::create();
        list = dynamic_cast<GUIListBox*>(manager->CreateGUIWindow(GUIWindowTypes::List, "bench"));
        list->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 400));
        for (int i = 0; i < kItems; ++i)
        {
            GUIWindow* item = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, ("item" + std::to_string(i)).c_str());
            item->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 80), UDim(0, static_cast<float>(10 + i % 3 * 10)));
            items.push_back(item);
        }
        // The container is made by the first add: made here, so no iteration pays for it.
        list->AddItem(items.front());
        takeItemsOut();
    }
    ~ListFixture() { ZEPH::Singleton<ZEPH::GUIWindowManager>::destroy(); }

    void takeItemsOut()
    {
        ZEPH::GUIWindow* container = list->getContainerWindow();
        for (ZEPH::GUIWindow* item : items)
            if (item->GetParent() == container)
                container->RemoveChildWindow1(item);
    }
    bool allIn() const { return list->GetItemCount() == kItems; }

    ZEPH::GUIWindowManager* manager = nullptr;
    ZEPH::GUIListBox* list = nullptr;
    std::vector<ZEPH::GUIWindow*> items;
};

// The list, its items and a Lua state that holds them, made alike for both sides, so the two
// differ only in where the calls come from.
struct ScriptedList : ListFixture
{
    ScriptedList()
    {
        LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGUIWindowScriptClass);
        LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGUIListBoxScriptClass);
        engine.init();
        lua_State* L = engine.getState();
        LUA_REGISTER::ObjectConversion<ZEPH::GUIWindow>::push(L, list);
        lua_setglobal(L, "target");
        lua_createtable(L, kItems, 0);
        for (int i = 0; i < kItems; ++i)
        {
            LUA_REGISTER::ObjectConversion<ZEPH::GUIWindow>::push(L, items[static_cast<std::size_t>(i)]);
            lua_rawseti(L, -2, i + 1);
        }
        lua_setglobal(L, "items");
        loaded = luaL_dostring(L, kLoop) == LUA_OK;
    }

    LUA_REGISTER::LuaEngine engine;
    bool loaded = false;
};

template <typename AddAll>
void timeAdds(benchmark::State& state, ScriptedList& fixture, AddAll addAll)
{
    if (!fixture.loaded)
    {
        state.SkipWithError("the script did not load");
        return;
    }
    for (auto _ : state)
    {
        const bool called = addAll();
        state.PauseTiming();
        const bool added = called && fixture.allIn();
        fixture.takeItemsOut();
        state.ResumeTiming();
        if (!added)
        {
            state.SkipWithError("the adds failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void fromLua(benchmark::State& state)
{
    ScriptedList fixture;
    lua_State* L = fixture.engine.getState();
    timeAdds(state, fixture, [L] {
        lua_getglobal(L, "addAll");
        lua_pushinteger(L, kItems);
        const bool called = lua_pcall(L, 1, 1, 0) == LUA_OK;
        lua_pop(L, 1);
        return called;
    });
}

void fromCpp(benchmark::State& state)
{
    ScriptedList fixture;
    timeAdds(state, fixture, [&fixture] {
        for (ZEPH::GUIWindow* item : fixture.items)
            fixture.list->AddItem(item);
        return true;
    });
}
}

BENCHMARK(fromCpp)->Name("AddItem200/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(fromLua)->Name("AddItem200/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("200 list box adds from Lua / from C++ (target: at most 1.1x)", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
