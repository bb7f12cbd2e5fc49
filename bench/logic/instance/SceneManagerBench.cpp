#include "engine/script/LuaEngine.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/Workspace.h"
#include "logic/world/World.h"

#include "bench/support/RatioReporter.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// A scene's tick over 10,000 listed nodes whose handler is empty, against a plain loop calling
// the same virtual; destroying 10,000 leaf instances and the late tick that deletes them with
// empty "mark_remove_instance" and "remove_instance", against plain deletes and the same two
// protected calls each, handing the scripts the leaf's object from the game's instance writer as
// the removal does (and, beside them, a light userdata instead).
namespace
{
constexpr int kNodes = 10000;

class QuietNode : public QUADRON::Instance
{
public:
    void notification(std::int32_t, bool) override {}
};

class BenchSceneManager : public QUADRON::SceneManager
{
public:
    using SceneManager::SceneManager;
    QUADRON::Scene* createScene(QUADRON::MapInstance* map) override
    {
        return recordScene(std::make_unique<QUADRON::Scene>(takeNextSceneId(), map, getWorld()));
    }
    QUADRON::Scene* getOrCreateScene(QUADRON::MapInstance* map) override { return createScene(map); }
};

struct BenchWorld
{
    BenchWorld()
    {
        world = std::make_unique<QUADRON::World>("bench");
        auto owned = std::make_unique<BenchSceneManager>(world.get());
        manager = owned.get();
        world->adoptSceneManager(std::move(owned));
        // As a game's main script: the instance writer first, which hands scripts their instances.
        BindingsTest::registerInstanceWriter(world->getLuaState(), world.get());
        luaL_dostring(world->getLuaState(),
                      "function remove_instance(o) end function mark_remove_instance(o) end function release_game() end");
    }
    std::unique_ptr<QUADRON::World> world;
    BenchSceneManager* manager = nullptr;
};

void sceneTick(benchmark::State& state)
{
    BenchWorld bench;
    QUADRON::Scene* scene = bench.manager->createScene(nullptr);
    for (int i = 0; i < kNodes; ++i)
    {
        auto* node = new QuietNode();
        node->setParent(scene->getRoot());
        node->enableTick(0);
    }
    for (auto _ : state)
        scene->tick();
}

void sceneTickReference(benchmark::State& state)
{
    BenchWorld bench;
    QUADRON::Scene* scene = bench.manager->createScene(nullptr);
    std::vector<QUADRON::Instance*> nodes;
    for (int i = 0; i < kNodes; ++i)
    {
        auto* node = new QuietNode();
        node->setParent(scene->getRoot());
        nodes.push_back(node);
    }
    for (auto _ : state)
    {
        for (QUADRON::Instance* node : nodes)
            node->notification(14, false);
        benchmark::ClobberMemory();
    }
}

void destroyAndDelete(benchmark::State& state)
{
    BenchWorld bench;
    std::vector<QUADRON::Instance*> leaves(kNodes);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (QUADRON::Instance*& leaf : leaves)
            leaf = new QuietNode();
        state.ResumeTiming();
        for (QUADRON::Instance* leaf : leaves)
            leaf->destroy();
        bench.manager->lateTick();
    }
}

// The object scripts know a leaf by, from the game's instance writer, called as any code handing
// scripts an instance calls it: by its runtime id, class name and removal flag.
void pushScriptObject(lua_State* L, QUADRON::Instance* leaf, int handler)
{
    lua_getglobal(L, "InstanceWriter");
    lua_getfield(L, -1, "writer");
    lua_remove(L, -2);
    lua_pushinteger(L, static_cast<lua_Integer>(leaf->getRuntimeID()));
    const ZEPH::String& className = leaf->getTypeNameText();
    lua_pushlstring(L, className.data(), className.size());
    lua_pushboolean(L, 1);
    lua_pcall(L, 3, 1, handler);
}

// Scripts hear of a removal twice, as the game's removal tells them: when the leaf is marked
// and when it is deleted. With script objects they get the leaf's object as the game's own
// removal hands it over; without, a light userdata that no script could use, for a view of the
// calls alone.
void callRemovalScript(lua_State* L, const char* name, QUADRON::Instance* leaf, bool scriptObjects)
{
    // The same protected call, under the engine's traceback handler.
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
    lua_getglobal(L, name);
    if (scriptObjects)
        pushScriptObject(L, leaf, top + 1);
    else
        lua_pushlightuserdata(L, leaf);
    lua_pcall(L, 1, 0, top + 1);
    lua_settop(L, top);
}

void destroyAndDeleteReference(benchmark::State& state, bool scriptObjects)
{
    BenchWorld bench;
    lua_State* L = bench.world->getLuaState();
    std::vector<QUADRON::Instance*> leaves(kNodes);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (QUADRON::Instance*& leaf : leaves)
            leaf = new QuietNode();
        state.ResumeTiming();
        for (QUADRON::Instance* leaf : leaves)
        {
            callRemovalScript(L, "mark_remove_instance", leaf, scriptObjects);
            leaf->markRemoved();
        }
        for (QUADRON::Instance* leaf : leaves)
        {
            callRemovalScript(L, "remove_instance", leaf, scriptObjects);
            delete leaf;
        }
    }
}
}

BENCHMARK(sceneTickReference)->Name("SceneTick/reference");
BENCHMARK(sceneTick)->Name("SceneTick/ours");
BENCHMARK_CAPTURE(destroyAndDeleteReference, script_objects, true)->Name("DestroyAndDelete/reference");
BENCHMARK(destroyAndDelete)->Name("DestroyAndDelete/ours");
BENCHMARK_CAPTURE(destroyAndDeleteReference, bare_arguments, false)->Name("DestroyAndDelete/reference_bare_arguments");

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Scene tick and delayed removal / plain loop and deletes", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
