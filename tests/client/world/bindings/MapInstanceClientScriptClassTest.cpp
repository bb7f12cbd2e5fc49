/*
 * Calls the map methods of the script class on a real MapInstanceClient and checks what they do to
 * the C++ object. SetUp adds the class to the world's Lua state, builds a map over a memory
 * storage and publishes it as the global map; the tests then run script lines and read the map,
 * its chunks or a recording render world.
 */
#include "client/chunk/ChunkClient.h"
#include "client/mapstorage/MemoryMapStorage.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "engine/script/LuaValue.h"
#include "logic/world/bindings/MapInstanceScriptClass.h"
#include "tests/client/mapstorage/MapStorageTestSupport.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/client/world/WorldClientTestSupport.h"

#include <memory>
#include <string>

namespace WorldClientTest
{
namespace
{
using QUADRON::ChunkClient;
using QUADRON::ChunkPos;
using QUADRON::MapInstanceClient;

// A client map over a memory storage, reached by scripts as the logic bindings push a map
// instance: the global "map".
class MapInstanceClientScript : public WorldClientFixture
{
protected:
    void SetUp() override
    {
        WorldClientFixture::SetUp();
        // The logic's entries, the parent among them, are not on this state's list.
        QUADRON::openMapInstanceScriptClass(L);
        auto storage =
            std::make_shared<QUADRON::MapStorageClientImpl<2>>(ZEPH::String(folder.file("s#MEMORY#").c_str()), false);
        map = std::make_unique<MapInstanceClient>(9, world.get(), storage, true, 64);
        // Pushed through the base pointer type, as the logic does it, so the scripts reach the
        // client's methods without the push naming the client class.
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, map.get());
        lua_setglobal(L, "map");
    }
    // The map was given a raw pointer to the world, so it has to go before the fixture deletes the
    // world.
    void TearDown() override
    {
        map.reset();
        WorldClientFixture::TearDown();
    }

    // Declared before roots, which reads its path: members are initialised in the order of their
    // declaration.
    QUADRON::TemporaryMapFolder folder{"mapscript"};
    QUADRON::TestRootPaths roots{folder.path().string()};
    std::unique_ptr<MapInstanceClient> map;
};
}

TEST_F(MapInstanceClientScript, LightValuesAreKeptInTheirRangesAndAnEqualValueRefreshesNothing)
{
    QUADRON::Quadron* quadron = ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
    // The object deletes its render world, whose section refreshes are counted.
    auto* recording = new QuadronTest::RecordingRenderWorld();
    quadron->renderWorld = recording;
    struct Case
    {
        const char* call;
        float scale;
        int sky;
        int block;
    };
    // The rows build on each other, each listing all three values after its call. The scale is
    // held between 0 and 1, the opacities between 1 and 15: 40 becomes 15. setMinOpacityValue sets
    // both opacities, the other two one each, so the last row still has the sky's 7 from the row
    // before.
    const Case cases[] = {
        {"map:setSkyLightScale(3)", 1.0f, 1, 1},       {"map:setSkyLightScale(-1)", 0.0f, 1, 1},
        {"map:setMinOpacityValue(0)", 0.0f, 1, 1},     {"map:setMinOpacityValue(40)", 0.0f, 15, 15},
        {"map:setMinSkyOpacityValue(7.0)", 0.0f, 7, 15}, {"map:setMinBlockOpacityValue(2)", 0.0f, 7, 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.call);
        run(test.call);
        EXPECT_EQ(map->getSkyLightScale(), test.scale);
        EXPECT_EQ(map->getMinSkyOpacity(), test.sky);
        EXPECT_EQ(map->getMinBlockOpacity(), test.block);
    }
    recording->sectionRefreshes = 0;
    // These are the values the table left behind, so none of the three calls may refresh a
    // section.
    run("map:setSkyLightScale(0) map:setMinSkyOpacityValue(7) map:setMinBlockOpacityValue(2)");
    EXPECT_EQ(recording->sectionRefreshes, 0);
    run("map:setSkyLightScale(0.5)");
    EXPECT_EQ(recording->sectionRefreshes, 1);
    ZEPH::Singleton<QUADRON::Quadron>::destroy();
}

TEST_F(MapInstanceClientScript, ChunkLightIsRecomputedAtTheChunkCoordinatesTowardZero)
{
    QUADRON::BlockLightProperties stone;
    stone.opacity[0] = 15;
    world->getBlockLights().set(7, stone);
    // The test relies on computed light, so the mode is checked first.
    ASSERT_FALSE(map->isMaxLightMode());
    EXPECT_EQ(eval("map:isMaxLightMode()"), "false");
    // The same block in chunk (2, -1) and where flooring (2, -2) or rounding (3, -2) would lead.
    const QUADRON::PackedBlockPos block = QUADRON::packBlockPos(2, 10, 2);
    const ChunkPos elsewhere[] = {{2, -2}, {3, -2}};
    map->getChunk({2, -1})->setBlockIdSimple(block, 7);
    // Placing a block this way does not recompute the light by itself, so the neighbours keep
    // their sky light of 15 unless the call below picks the wrong chunk.
    for (const ChunkPos pos : elsewhere)
        map->getChunk(pos)->setBlockIdSimple(block, 7);
    // The fractions tell the ways of rounding apart: toward zero gives (2, -1), flooring (2, -2)
    // and rounding to the nearest (3, -2). Only the chunk at (2, -1) may turn dark at the opaque
    // block.
    run("map:recalcChunkLight({x = 2.9, y = 100, z = -1.5})");
    EXPECT_EQ(static_cast<ChunkClient&>(*map->getChunk({2, -1})).getSkyLight(block), 0);
    for (const ChunkPos pos : elsewhere)
        EXPECT_EQ(static_cast<ChunkClient&>(*map->getChunk(pos)).getSkyLight(block), 15) << pos.x << "," << pos.z;
}

TEST_F(MapInstanceClientScript, TheMapsOwnMethodsAnswerThroughTheParentLink)
{
    map->getChunk({0, 0})->setBlockIdSimple(QUADRON::packBlockPos(1, 2, 3), 7);
    // getBlockConfigId is found through the parent class, not among the client's own entries.
    EXPECT_EQ(eval("map:getBlockConfigId({x = 1, y = 2, z = 3})"), "7");
    // Without a client scene the level has nowhere to go.
    run("map:setSceneLoadLevel(3)");
    // The dot passes 3 in the place of the map. eval returns the Lua error as text, so the message
    // can be searched.
    EXPECT_NE(eval("map.setSceneLoadLevel(3)").find("no class at first argument"), std::string::npos);
}
}
