/*
 * Builds one map, shared by both benchmarks, and rewrites the same box of blocks in it two ways:
 * through the Lua module editor.core, and through direct calls on the map. Each benchmark gets the
 * scene from scene() before its timed loop, so the cost of building it stays out of the figures.
 * The blocks one benchmark leaves behind are what the next one starts from. main passes the
 * results to a reporter that sets the two CPU times against each other.
 */
#include "client/chunk/BlockLightTable.h"
#include "client/chunk/ChunkClient.h"
#include "client/editor/EditChunkBuffer.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/mapstorage/MemoryMapStorage.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/WorldClient.h"
#include "logic/world/BlockConfigManager.h"

#include "bench/support/GameMedia.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>

// "set_chunk" of a 64 x 16 x 64 buffer into a loaded map that keeps light (placement, section
// marks and the relight of the 16 chunks it covers), against setting the same blocks with
// setBlockId in a plain loop followed by one relight per chunk. Each run alternates between two
// block ids, so that every block changes.
namespace
{
// A multiple of 16, so the box covers whole chunks: 64 / 16 = 4 each way, 16 in all. The Lua text
// in setChunkOurs repeats these sizes as 63 and 15, and kBase as 40.
constexpr int kSide = 64;
constexpr int kHeight = 16;
constexpr int kBase = 40;

struct Scene
{
    Scene()
    {
        world = std::make_unique<QUADRON::WorldClient>("bench", "", nullptr);
        lua_State* L = world->getLuaState();
        luaL_dostring(L, "function release_game() end");
        // The blocks' configurations as a game's scripts give them, air's too.
        for (std::int32_t id = 0; id < 8; ++id)
        {
            luaL_dostring(L, id == 0 ? "return {fullName = 'air', renderable = false}" : "return {}");
            world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false);
            // Drops the returned table and anything left above it, so that index -1 is the new
            // table for the next id.
            lua_settop(L, 0);
        }
        QUADRON::BlockLightProperties opaque;
        opaque.opacity[0] = 15;
        for (std::uint32_t id = 1; id < 8; ++id)
            world->getBlockLights().set(id, opaque);
        world->getBlockLights().set(0, QUADRON::BlockLightProperties{});
        map = std::make_unique<QUADRON::MapInstanceClient>(
            1, world.get(), std::make_shared<QUADRON::MapStorageClientImpl<2>>("bench#MEMORY#", false), true, 64);
        // Ground below the box, and the chunks lit once.
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z)
                for (int y = 0; y < kBase; ++y)
                    map->setBlockIdSimple({x, y, z}, 1);
        // Runs once the whole ground is placed, so the light is worked out from the finished
        // columns.
        for (int cx = 0; cx < kSide / 16; ++cx)
            for (int cz = 0; cz < kSide / 16; ++cz)
                static_cast<QUADRON::ChunkClient&>(*map->getChunk({cx, cz})).recalculateLight();
        // The lambda below captures nothing and finds the map through this static.
        s_map = map.get();
        QUADRON::EditChunkLibrary::setSources([]() -> QUADRON::MapInstance* { return s_map; }, nullptr);
    }
    ~Scene()
    {
        // The source goes first, since s_map still points at the map freed next; the map then goes
        // before the world it was built on.
        QUADRON::EditChunkLibrary::setSources(nullptr, nullptr);
        map.reset();
        world.reset();
    }

    static inline QUADRON::MapInstanceClient* s_map = nullptr;
    // Declared before the world and the map, so it is built before them and outlives both.
    Bench::GameMedia media{PELORIN_MEDIA_ROOT, "edit-chunk"};
    std::unique_ptr<QUADRON::WorldClient> world;
    std::unique_ptr<QUADRON::MapInstanceClient> map;
};

Scene& scene()
{
    static Scene s_scene;
    return s_scene;
}

void setChunkOurs(benchmark::State& state)
{
    lua_State* L = scene().world->getLuaState();
    // Both boxes are made once, outside the timing. The first call has n = 1 and picks boxes[2],
    // of id 4; the second picks boxes[1], of id 3.
    luaL_dostring(L, "local ec = require('editor.core')\n"
                     "local boxes = {ec.make_chunk_byid({x=0,y=0,z=0}, {x=63,y=15,z=63}, true, 3),\n"
                     "               ec.make_chunk_byid({x=0,y=0,z=0}, {x=63,y=15,z=63}, true, 4)}\n"
                     "local origin = {x=0,y=40,z=0}\n"
                     "local n = 0\n"
                     "function bench_set_chunk() n = n + 1 return ec.set_chunk(origin, boxes[n % 2 + 1]) end");
    lua_settop(L, 0);
    for (auto _ : state)
    {
        lua_getglobal(L, "bench_set_chunk");
        // Asks for no results, so the stack stays level however many iterations run.
        lua_call(L, 0, 0);
        // The section pipeline takes the marks each frame.
        scene().map->getDirtyMarks().take();
        scene().map->getDirtyMarks().takeBulkEdits();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kHeight * kSide);
}

void setChunkReference(benchmark::State& state)
{
    QUADRON::MapInstanceClient& map = *scene().map;
    std::uint32_t id = 3;
    for (auto _ : state)
    {
        // Starting from 3, the first pass writes 4 and the second 3.
        id = id == 3 ? 4 : 3;
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kHeight; ++y)
                for (int z = 0; z < kSide; ++z)
                    map.setBlockId({x, kBase + y, z}, id);
        for (int cz = 0; cz < kSide / 16; ++cz)
            for (int cx = 0; cx < kSide / 16; ++cx)
                static_cast<QUADRON::ChunkClient&>(*map.getChunk({cx, cz})).recalculateLight();
        map.getDirtyMarks().take();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kHeight * kSide);
}

// The words after the slash match those main gives the reporter.
BENCHMARK(setChunkReference)->Name("SetChunk/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(setChunkOurs)->Name("SetChunk/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("set_chunk time / setBlockId loop and one relight per chunk (at most 1.3)", "ours",
                                  "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
