#include "engine/script/LuaEngine.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/Workspace.h"
#include "logic/world/World.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// A scene's tick over 10,000 listed nodes whose handler is empty, against a plain loop calling
// the same virtual; destroying 10,000 leaf instances and the late tick that deletes them with an
// empty "remove_instance", against plain deletes and one protected call each.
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
        luaL_dostring(world->getLuaState(), "function remove_instance(o) end function mark_remove_instance(o) end");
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

void destroyAndDeleteReference(benchmark::State& state)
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
            // The same protected call, under the engine's traceback handler.
            const int top = lua_gettop(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
            lua_getglobal(L, "remove_instance");
            lua_pushlightuserdata(L, leaf);
            lua_pcall(L, 1, 0, top + 1);
            lua_settop(L, top);
            leaf->markRemoved();
            delete leaf;
        }
    }
}
}

BENCHMARK(sceneTickReference)->Name("SceneTick/reference");
BENCHMARK(sceneTick)->Name("SceneTick/ours");
BENCHMARK(destroyAndDeleteReference)->Name("DestroyAndDelete/reference");
BENCHMARK(destroyAndDelete)->Name("DestroyAndDelete/ours");

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Scene tick and delayed removal / plain loop and deletes", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
