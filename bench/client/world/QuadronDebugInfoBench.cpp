// The client world object's developer tools against what they cost at least.
//
// BM_ExportMapBlockList: exportMapBlockList over one map of 2,000 stored chunks (region files,
// six present sections of terrain each: stone with ores, the surface, air), against reading the same chunks through the
// storage's chunk iterator alone. "ratio" is ours over the bare read's time (throughput at least
// 0.8x: the ratio at most 1.25).
//
// BM_DebugTexts: the nine overlay texts as a frame builds them, with a block under the mouse, a
// player, lights, shadows and pass statistics, against snprintf of the same values into
// std::string. Target: ratio at most 1.3.

#include "bench/client/world/QuadronBenchWorld.h"
#include "bench/engine/script/PairedRuns.h"
#include "bench/support/ScratchFolder.h"
#include "client/world/MapInstanceClient.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "logic/chunk/RawChunkClient.h"
#include "logic/chunk/SectionData.h"
#include "logic/mapstorage/ChangeBatch.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapManager.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int StoredChunks = 2000;
constexpr int SectionsPerChunk = 6;

// Puts a generated map on disk and registers its blocks before any timing. The base is built
// first, so the world exists when the body runs; on the way out the root goes first, then the
// scratch folder, and the world last.
struct ExportBenchWorld : QuadronBench::QuadronWorld
{
    ExportBenchWorld() : QuadronWorld(PELORIN_MEDIA_ROOT)
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        fs::create_directories(mapPath);
        root->setGamePath((game.string() + "/").c_str());
        lua_State* L = quadron->world->getLuaState();
        // Air has a configuration of its own, as a game's scripts give it.
        luaL_dostring(L, "return {fullName = \"air\", renderable = false}");
        // Reads the table the script left on top of the Lua stack, index -1. The stack is then
        // emptied, so nothing piles up over the 41 configurations.
        quadron->world->getBlockConfigManager()->loadBlockConfig(L, 0, -1, false);
        lua_settop(L, 0);
        // Covers all ids the terrain below uses: 1 to 3 for the ground and 10 to 40 for the ores.
        for (int id = 1; id <= 40; ++id)
        {
            luaL_dostring(L, ("return {fullName = \"block" + std::to_string(id) + "\"}").c_str());
            quadron->world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false);
            lua_settop(L, 0);
        }
        // Terrain as stored maps hold it: stone with one ore block in a hundred, dirt and grass
        // around a surface that wanders between heights 60 and 67, air above.
        std::mt19937 random(7);
        // Collects all chunks for a single write after the loop. The generator's fixed seed makes
        // the same map in every run.
        QUADRON::ChangeBatch<QUADRON::RawChunkClient> batch;
        for (int i = 0; i < StoredChunks; ++i)
        {
            // One height for each column, drawn before the sections because all six of them cut
            // through the same surface.
            int surface[16][16];
            for (auto& row : surface)
                for (int& height : row)
                    height = 60 + static_cast<int>(random() % 8);
            QUADRON::RawChunkClient record;
            for (int s = 0; s < SectionsPerChunk; ++s)
            {
                auto section = std::make_shared<QUADRON::SectionData>();
                for (int b = 0; b < QUADRON::SectionData::kBlocks; ++b)
                {
                    // The low four bits of the index are x, the next four z, the rest the height
                    // within the section: 933 is x = 5, z = 10, height 3, which in section 3 is y
                    // = 51.
                    const int x = b & 15, z = b >> 4 & 15, y = s * 16 + (b >> 8);
                    const int height = surface[x][z];
                    // From the top down, for a height of 62: air from 63 up, id 3 at 62, id 2 from
                    // 59 to 61, and id 1 from 58 down.
                    int id = y > height ? 0 : y == height ? 3 : y > height - 4 ? 2 : 1;
                    // The random number is drawn for stone only. The remainder, 0 to 30, gives the
                    // ores the ids 10 to 40.
                    if (id == 1 && random() % 100 == 0)
                        id = 10 + static_cast<int>(random() % 31);
                    section->setId(b, id);
                    section->count += id != 0 ? 1 : 0;
                }
                // Section 5 spans heights 80 to 95, above any surface, and would count 0. Raising
                // it to 1 keeps all six sections' counts above zero.
                section->count = std::max(section->count, 1);
                record.sections[static_cast<std::size_t>(s)] = section;
            }
            // Centred around the origin, so negative positions occur too: from (-25, -20) for the
            // first chunk to (24, 19) for the last.
            batch.addChunk(QUADRON::ChunkPos{i % 50 - 25, i / 50 - 20}, record);
        }
        quadron->world->getMapManager()->openMapStorage(mapPath.string().c_str(), false)->writeChanges(batch);
    }
    ~ExportBenchWorld()
    {
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    ZEPH::Root* root = nullptr;
    // Must stay above mapPath, whose initialiser uses it.
    Bench::ScratchFolder game{"block-list-bench"};
    fs::path mapPath = game / "map" / "world";
};

void BM_ExportMapBlockList(benchmark::State& state)
{
    ExportBenchWorld bench;
    QUADRON::MapManager& maps = *bench.quadron->world->getMapManager();
    const ZEPH::String path = bench.mapPath.string().c_str();
    std::int64_t sections = 0;
    // The callback does one whole pass over the map: the export when ours is true, the bare read
    // otherwise. Both go over the same 2,000 chunks, the number given for the cost of one.
    ScriptBench::timePairedRuns(state, StoredChunks, "iterator", [&](bool ours) {
        if (ours)
        {
            bench.quadron->exportMapBlockList();
            return;
        }
        // Opened anew in each reference pass, so opening the storage is part of what the read
        // costs.
        const auto storage = maps.openMapStorage(path, true);
        for (const auto chunks = storage->chunkIterator(); chunks->valid(); chunks->next())
            for (const auto& section : chunks->value().sections)
                sections += section != nullptr;
        benchmark::DoNotOptimize(sections);
    });
}
BENCHMARK(BM_ExportMapBlockList)->Unit(benchmark::kMillisecond);

// Sets up something for each of the nine texts to show: batch records, a current map with blocks,
// a player, a camera, a block under the mouse and thread timings. Nothing changes these between
// the runs.
struct TextsBenchWorld : QuadronBench::QuadronWorld
{
    TextsBenchWorld() : QuadronWorld(PELORIN_MEDIA_ROOT)
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create();
        ZEPH::TessManager* tess = ZEPH::Singleton<ZEPH::TessManager>::create();
        // Fills every third entry, 0 to 15: key 2 sets entry 6 to {3, 80, 4, 800}. referenceTexts
        // prints these same numbers, so the two have to be changed together.
        for (int key = 0; key < 6; ++key)
            tess->previousBatchInfos[key * 3] = {key + 1, 40 * key, 4, 400 * key};
        lua_State* L = quadron->world->getLuaState();
        luaL_dostring(L, "return {fullName = \"stone\"}");
        quadron->world->getBlockConfigManager()->loadBlockConfig(L, 1, -1, false);
        lua_settop(L, 0);
        map = quadron->world->createMap(1, "texts#MEMORY#", false);
        // The map has to be current before the player and the camera are added to the world.
        quadron->setCurMap(1, ZEPH::Vector3(8.0f, 20.0f, 8.0f));
        // Two blocks, one on top of the other: the lower is the one the mouse record names, the
        // upper gives the ray trace text its second block.
        map->setBlockIdSimple({-3, 10, 5}, 1);
        map->setBlockIdSimple({-3, 11, 5}, 1);
        addPlayerAndCamera(ZEPH::Vector3(8.0f, 20.0f, 8.0f), ZEPH::Vector3(0.0f, -1.0f, 0.0f));
        player->setPosition(ZEPH::Vector3(8.5f, 20.0f, 8.5f));
        player->setBaseAction("Walk");
        QUADRON::MouseOverInfo& record = quadron->mouseOverInfo;
        // Comes before the fields are set, since a later reset would clear them.
        record.reset();
        record.hit = true;
        record.kind = QUADRON::MouseOverInfo::Block;
        record.blockPos[0] = -3;
        record.blockPos[1] = 10;
        record.blockPos[2] = 5;
        // Dates the pick with the world's present tick, so the record is not one of an earlier
        // tick.
        record.pickTick = quadron->world->getTickCount();
        quadron->tessTimings.waitEnd = 1500;
        quadron->tessTimings.stage1Cost = 250;
    }
    ~TextsBenchWorld()
    {
        // The reverse of the order of creation, with the root last. The base destroys the world
        // only after this body.
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    ZEPH::Root* root = nullptr;
    QUADRON::MapInstance* map = nullptr;
};

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments of every call against its format.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...)
{
    char buffer[4096];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    // vsnprintf returns a negative number on failure; the maximum turns that into an empty string
    // instead of a huge size.
    return std::string(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

// The same formats over values taken once: what formatting the nine lines costs at least.
void referenceTexts(std::vector<std::string>& out)
{
    // Two constants stand for nearly all values, so the reference pays for formatting and not for
    // looking anything up. The list passed in needs nine elements already, since they are assigned
    // by index.
    const double f = 0.5;
    const int i = 3;
    out[0] = printed("bias:%f actorBias:%f dcSize:%.1f/%d,texSize:%d,high:%.0f/%d,down:%.0f/%d,pcf:%u,edge:%d, "
                     "BlockQuads: %d",
                     f, f, f, i, i, f, i, f, i, 3u, i, i);
    std::string tess = "tessPassBatch:";
    // Key 2 adds "[6:3,<80,>4,tt800],", from the same numbers the batch records are filled with.
    // The pieces are appended one at a time, as the number of batches is not part of a fixed
    // format.
    for (int key = 0; key < 6; ++key)
        tess += printed("[%d:%d,<%d,>%d,tt%d],", key * 3, key + 1, 40 * key, 4, 400 * key);
    out[1] = tess;
    out[2] = printed("litMode:%d/%d sky:%.1f pbr:%d dir:%.1f %.1f %.1f main:%.1f %.1f %.1f %.1f sub:%.1f %.1f %.1f "
                     "%.1f amb:%.1f %.1f %.1f %.1f bri:%.1f %.1f %.1f %.1f",
                     i, i, f, i, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f);
    out[3] = printed("render:%u/%u update:%u/%d data:c%u %.1fM/ms%u %.1fM/hs%u/r%u %.2fM cull:%.1f raster:%u "
                     "curRange:%d/%d lod:%.1f",
                     3u, 3u, 3u, i, 3u, f, 3u, f, 3u, 3u, f, f, 3u, i, i, f);
    out[4] = printed("thread[wait:%.3f extraWait:%.3f, 1Cost:%.3f 2Cost:%.2f, 3Cost:%.2f 4Cost:%.2f eCost:%.2f],"
                     "interval:%lld mapId:%d",
                     f, f, f, f, f, f, f, 4000LL, i);
    out[5] = printed("Pos x:%.2f y:%.2f z:%.2f pitch:%.1f yaw:%.1f health:%.1f hunger:%.3f", f, f, f, f, f, f, f);
    out[6] = printed(" %s [x = %d, y = %d, z = %d]", "stone", i, i, i);
    // Names and numbers are literals here; the mouse record and the block configuration are not
    // consulted.
    out[7] = "RayTrace " +
             printed("Block(%s)[%d,%d,%d] id:%d ps:%d lit[%d,%d,%d,%d] opacity[%d,%d,%d,%d]", "stone", i, i, i, i, i,
                     i, i, i, i, i, i, i, i) +
             printed("UpperBlock(%s) id:%d lit[%d,%d,%d,%d] opacity[%d,%d,%d,%d]", "stone", i, i, i, i, i, i, i, i, i);
    out[8] = printed("renderPos x:%.2f y:%.2f z:%.2f pitch:%.1f yaw:%.1f baseAction:%s upperAction:%s", f, f, f, f, f,
                     "walk", "idle");
}

// One run builds all nine texts once on either side, so the ratio is that of the whole overlay and
// not of a single line.
void BM_DebugTexts(benchmark::State& state)
{
    TextsBenchWorld bench;
    QUADRON::Quadron& quadron = *bench.quadron;
    std::vector<ZEPH::String> ours(9);
    std::vector<std::string> reference(9);
    ScriptBench::timePairedRuns(state, 1, "snprintf", [&](bool mine) {
        if (!mine)
        {
            referenceTexts(reference);
            benchmark::DoNotOptimize(reference.data());
            return;
        }
        // In the order of referenceTexts: element n here is the counterpart of out[n] there. A
        // text added to one side needs its partner on the other and both lists made longer.
        ours[0] = quadron.getShadowDebugInfo();
        ours[1] = quadron.getTessBatchDebugInfo();
        ours[2] = quadron.getLightDebugInfo();
        ours[3] = quadron.getRenderDebugInfo();
        ours[4] = quadron.getThreadDebugInfo();
        ours[5] = quadron.getPlayerDebugInfo();
        ours[6] = quadron.getMouseOverBlockInfo();
        ours[7] = quadron.getRayTraceDebugInfo();
        ours[8] = quadron.getRenderPosDebugInfo();
        benchmark::DoNotOptimize(ours.data());
    });
}
BENCHMARK(BM_DebugTexts);
}
