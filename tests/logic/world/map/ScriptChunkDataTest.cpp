/*
 * Checks how chunks travel as blobs between a map and Lua: serializerChunkData packs one, and
 * deserializerChunkData loads a list of them at the positions they name. The map used here records
 * the sections it is handed and builds later chunks from them, so a test can see both what was
 * accepted and which blocks come back. Serialising hands over sections too, which is why tests
 * note the accepted count before they load.
 */
#include "engine/compress/Gzip.h"
#include "engine/script/LuaValue.h"
#include "logic/world/ScriptChunkData.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/support/LuaEval.h"

#include <string>
#include <vector>

namespace MapTest
{
namespace
{
using QUADRON::BlockPos;
using QUADRON::ChunkPos;

// A map that keeps the sections handed to it, as a storage does, and makes chunks from them.
class ExchangeMap : public TestMap
{
public:
    using TestMap::TestMap;
    // Records every call in order, repeats included, while stored keeps just the latest sections
    // for a position.
    void acceptChunkSections(const ChunkPos& pos, const QUADRON::ChunkSectionData& sections) override
    {
        accepted.push_back(pos);
        stored[{pos.x, pos.z}] = sections;
    }
    // Positions never handed over fall back to TestMap, with its created count and its lists of
    // corrupt and unstored chunks; stored ones bypass all of that.
    std::unique_ptr<QUADRON::Chunk> createChunk(const ChunkPos& pos) override
    {
        const auto found = stored.find({pos.x, pos.z});
        if (found == stored.end())
            return TestMap::createChunk(pos);
        return std::make_unique<TestChunk>(pos, found->second);
    }
    std::vector<ChunkPos> accepted;
    std::map<std::pair<std::int32_t, std::int32_t>, QUADRON::ChunkSectionData> stored;
};

class ScriptChunkExchange : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        L = world->getLuaState();
        map = std::make_unique<ExchangeMap>(6, world.get());
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, map.get());
        lua_setglobal(L, "map");
    }
    void TearDown() override
    {
        // The map was built on the world, so it goes before the base destroys the world.
        map.reset();
        MapFixture::TearDown();
    }

    void run(const std::string& script)
    {
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    std::string evaluate(const std::string& expression) { return TestSupport::evalLua(L, expression); }

    lua_State* L = nullptr;
    std::unique_ptr<ExchangeMap> map;
};

TEST_F(ScriptChunkExchange, ASerialisedChunkLoadsBackElsewhereWithTheSameBlocks)
{
    map->setBlockIdSimple({3, 70, 5}, 12);
    map->setBlockIdSimple({15, 0, 15}, 7);
    // The y of 99 plays no part; x and z pick the chunk.
    run("blob = map:serializerChunkData({x = 0, y = 99, z = 0})");
    EXPECT_EQ(evaluate("blob.isZip"), "true");
    // The blocks at heights 70 and 0 lie in two different sections. Each filled section takes 2 +
    // 6144 bytes, each of the fourteen empty ones 2, and the whole 2 more: 12322.
    EXPECT_EQ(evaluate("blob.chunkBuffSize"), std::to_string(2 + 2 * (2 + 6144) + 14 * 2));
    EXPECT_EQ(map->accepted.size(), 1u);

    run("blob.x = 2; blob.z = -1; result = map:deserializerChunkData({blob})");
    EXPECT_EQ(evaluate("next(result)"), "nil");
    // Chunk 2 starts at x 32 and chunk -1 at z -16, so block 3,70,5 comes back at 35,70,-11.
    EXPECT_EQ(map->getBlockId({2 * 16 + 3, 70, -16 + 5}), 12u);
    EXPECT_EQ(map->getBlockId({2 * 16 + 15, 0, -1}), 7u);
    EXPECT_EQ(map->getBlockId({2 * 16 + 4, 70, -16 + 5}), 0u);
    ASSERT_EQ(map->accepted.size(), 2u);
    EXPECT_EQ(map->accepted[1], (ChunkPos{2, -1}));
}

TEST_F(ScriptChunkExchange, AnUnpackedBlobLoadsAsItIs)
{
    map->setBlockIdSimple({1, 1, 1}, 9);
    const QUADRON::ScriptChunkBlob blob = QUADRON::ScriptChunkData::serialize(*map, {0, 0});
    // chunkBuffSize is the unpacked size, so the buffer is made that large before unpacking.
    std::string raw(blob.chunkBuffSize, '\0');
    std::uint32_t length = blob.chunkBuffSize;
    ASSERT_EQ(ZEPH::gzipDecompress(blob.data.data(), static_cast<std::uint32_t>(blob.data.size()), raw.data(), length), 0);
    lua_pushlstring(L, raw.data(), raw.size());
    lua_setglobal(L, "raw");
    // A number 0 for isZip means not packed, although 0 counts as true in Lua itself.
    run("result = map:deserializerChunkData({{data = raw, x = 1, z = 0, isZip = 0}})");
    EXPECT_EQ(map->getBlockId({17, 1, 1}), 9u);
}

TEST_F(ScriptChunkExchange, TheListStopsAtTheFirstElementWithoutDataAndTheCacheIsCleared)
{
    run("blob = map:serializerChunkData({})");
    // Puts a chunk in the cache so that its clearing can be seen, which happens even though the
    // list stops at once.
    map->getChunk({4, 4});
    ASSERT_GT(map->getChunkCache().orderedCount(), 0u);
    const std::size_t acceptedBefore = map->accepted.size();
    run("result = map:deserializerChunkData({{x = 1, z = 1}, blob})");
    EXPECT_EQ(evaluate("next(result)"), "nil");
    EXPECT_EQ(map->accepted.size(), acceptedBefore);
    EXPECT_EQ(map->getChunkCache().orderedCount(), 0u);

    // The element called empty ends the list too: 7,7 is loaded before it and 8,8 after it is not.
    run("local empty = {data = '', x = 5, z = 5} "
        "result = map:deserializerChunkData({{data = blob.data, isZip = true, chunkBuffSize = blob.chunkBuffSize, "
        "x = 7, z = 7}, empty, {data = blob.data, isZip = true, chunkBuffSize = blob.chunkBuffSize, x = 8, z = 8}})");
    ASSERT_EQ(map->accepted.size(), acceptedBefore + 1);
    EXPECT_EQ(map->accepted.back(), (ChunkPos{7, 7}));
}

TEST_F(ScriptChunkExchange, ElementsWithoutCoordinatesGoToThePreviousChunk)
{
    run("blob = map:serializerChunkData({x = 0, z = 0})");
    const std::size_t acceptedBefore = map->accepted.size();
    // The first element has no earlier one to follow and goes to 0,0; the third takes over 3,4
    // from the second.
    run("result = map:deserializerChunkData({{data = blob.data, isZip = true, chunkBuffSize = blob.chunkBuffSize}, "
        "{data = blob.data, isZip = 1, chunkBuffSize = blob.chunkBuffSize, x = 3, z = 4}, "
        "{data = blob.data, chunkBuffSize = blob.chunkBuffSize}})");
    ASSERT_EQ(map->accepted.size(), acceptedBefore + 3);
    EXPECT_EQ(map->accepted[acceptedBefore], (ChunkPos{0, 0}));
    EXPECT_EQ(map->accepted[acceptedBefore + 1], (ChunkPos{3, 4}));
    EXPECT_EQ(map->accepted[acceptedBefore + 2], (ChunkPos{3, 4})); // isZip kept as well
}

TEST_F(ScriptChunkExchange, RefusedBadAndOversizedElementsAreReported)
{
    run("blob = map:serializerChunkData({x = 0, z = 0})");
    // The cast holds because this map makes its chunks as TestChunk. The flag makes loadSections
    // return false when the third element reaches this chunk.
    auto* refusing = static_cast<TestChunk*>(map->getChunk({9, 9}));
    refusing->refuseSections = true;
    const std::size_t acceptedBefore = map->accepted.size();
    run("result = map:deserializerChunkData({"
        "{data = 'not gzip', isZip = true, chunkBuffSize = 100, x = 1, z = 1}, "
        "{data = blob.data, isZip = true, chunkBuffSize = 1 << 30, x = 2, z = 2}, "
        "{data = blob.data, isZip = true, chunkBuffSize = blob.chunkBuffSize, x = 9, z = 9}})");
    // The two elements that cannot be unpacked leave no entry at their index, only this field. The
    // refused one is listed under its place in the list, 3, with its chunk position.
    EXPECT_EQ(evaluate("result.gzUncompressFail"), "1");
    EXPECT_EQ(evaluate("result[1] == nil and result[2] == nil"), "true");
    EXPECT_EQ(evaluate("result[3].x .. ',' .. result[3].y .. ',' .. result[3].z"), "9,0,9");
    ASSERT_EQ(map->accepted.size(), acceptedBefore + 1); // only the refused chunk's sections
    // The limit equals the size of a chunk with all 16 sections filled: 2 + 16 * (2 + 6144) =
    // 98338. The second element claims 1 << 30.
    EXPECT_GT(LogCapture::countContaining("above the limit of 98338"), 0u);
    EXPECT_GT(LogCapture::countContaining("does not unpack"), 0u);

    // A blob that does not parse ends the call with a script error.
    EXPECT_NE(luaL_dostring(L, "map:deserializerChunkData({{data = '\\3', x = 1, z = 1}})"), LUA_OK);
    // The message stays on top of the stack after the failure. The script was not given to run,
    // which would have failed the test on any error.
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("does not parse"), std::string::npos);
    lua_settop(L, 0);
}
}
}
