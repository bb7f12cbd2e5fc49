// The world editor's boxes of blocks from scripts: making buffers and their refusals, placing
// and clearing with the air flag, the height cut and forbidding blocks, the chunks relit
// afterwards, the sections marked for rebuild and bulk edits, and the pointer test's box.
#include "client/chunk/BlockLightTable.h"
#include "client/chunk/ChunkClient.h"
#include "client/editor/EditBlockPlacement.h"
#include "client/editor/EditChunkBuffer.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/editor/EditorScriptModule.h"
#include "client/mapstorage/MemoryMapStorage.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/WorldClient.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "tests/client/editor/EditorWidgetTestScene.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using QUADRON::BlockPos;
using QUADRON::ChunkPos;
using QUADRON::EditBlockPlacement;
using QUADRON::EditChunkBuffer;
using QUADRON::EditChunkLibrary;
using QUADRON::MapInstanceClient;
using TestSupport::evalLua;
using TestSupport::runLua;

// Two ordinary ids, and one whose configuration SetUp marks as closed to editor building. The
// scripts below write them as the plain numbers 5, 3 and 7.
constexpr std::int32_t kStone = 5;
constexpr std::int32_t kBrick = 3;
constexpr std::int32_t kForbidding = 7;

// A client world whose "editor.core" works on one small map: a memory map keeps light data,
// a plain storage does not.
class EditChunkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        world = std::make_unique<QUADRON::WorldClient>("g1", "", nullptr);
        // Air as a game registers it: a configuration that lets all light through.
        world->getBlockConfigManager()->getConfig(0, false);
        world->getBlockLights().set(0, QUADRON::BlockLightProperties{});
        QUADRON::BlockLightProperties opaque;
        // 15 is also the full sky light that the roof test reads in the open. The loop starts at 1
        // so that air keeps its own entry.
        opaque.opacity[0] = 15;
        for (std::uint32_t id = 1; id < QUADRON::BlockLightTable::kIds; ++id)
            world->getBlockLights().set(id, opaque);
        world->getBlockConfigManager()->getConfig(kForbidding, false)->enableEditorBuilding = false;
        L = world->getLuaState();
        // Stores the module in the global ec, which the scripts of this fixture use.
        ASSERT_EQ(runLua(L, "ec = require('editor.core')"), "");
    }
    void TearDown() override
    {
        // The source is taken away before the map it answers with is destroyed, and the map goes
        // before the world it points to.
        EditChunkLibrary::setSources(nullptr, nullptr);
        s_map = nullptr;
        map.reset();
        world.reset();
    }

    // Replaces the current map with an empty one and points the editor at it. A test may call it
    // repeatedly to start each case afresh. The assertion on the light mode makes sure that the
    // storage chosen really gives the kind of map asked for.
    void useMap(bool keepsLight)
    {
        auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>(keepsLight ? "lit#MEMORY#" : "plain", false);
        map = std::make_unique<MapInstanceClient>(9, world.get(), std::move(storage), true, 64);
        ASSERT_EQ(map->isMaxLightMode(), !keepsLight);
        s_map = map.get();
        EditChunkLibrary::setSources([]() -> QUADRON::MapInstance* { return s_map; }, nullptr);
    }
    std::uint32_t at(std::int32_t x, std::int32_t y, std::int32_t z) { return map->getBlockId({x, y, z}); }
    // The buffer that the script expression gives.
    EditChunkBuffer* buffer(const std::string& expression)
    {
        // Clearing the stack lets go of the buffer from the previous call, so an earlier pointer
        // must not be used after a new one is asked for. The new buffer stays on the stack, which
        // keeps it from being collected. A script error gives null.
        lua_settop(L, 0);
        if (luaL_dostring(L, ("return " + expression).c_str()) != LUA_OK)
            return nullptr;
        return EditChunkBuffer::test(L, -1);
    }

    static inline MapInstanceClient* s_map = nullptr;
    std::unique_ptr<QUADRON::WorldClient> world;
    std::unique_ptr<MapInstanceClient> map;
    lua_State* L = nullptr;
};

TEST_F(EditChunkTest, BuffersHoldTheirBoxInOrderAndRefuseBadBoxes)
{
    useMap(false);
    map->setBlockIdSimple({1, 2, 3}, kStone);
    map->setBlockIdSimple({2, 2, 3}, kBrick);
    // Both corners belong to the box: x 1 to 2, y 2 to 2 and z 3 to 4 give the sizes 2, 1 and 2.
    // The cells run (1, 2, 3), (1, 2, 4), (2, 2, 3), (2, 2, 4), so the two blocks land at indices
    // 0 and 2.
    EditChunkBuffer* copy = buffer("ec.make_chunk({x=1,y=2,z=3}, {x=2,y=2,z=4}, true)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->includeAir, 1);
    EXPECT_EQ((std::vector<std::int32_t>{copy->sizeX, copy->sizeY, copy->sizeZ}), (std::vector<std::int32_t>{2, 1, 2}));
    // x outermost, z innermost.
    EXPECT_EQ(std::vector<std::int32_t>(copy->ids(), copy->ids() + 4),
              (std::vector<std::int32_t>{kStone, 0, kBrick, 0}));
    // Four cells of 4 bytes follow the header, which makes the 16.
    EXPECT_EQ(lua_rawlen(L, -1), EditChunkBuffer::kHeaderBytes + 16);

    // The flag is the number 0, which Lua counts as true. The list has three ids for two cells,
    // and the surplus 11 is left out.
    EditChunkBuffer* listed = buffer("ec.make_chunk_bytable(1, 2, 1, 0, {4, 9, 11})");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->includeAir, 1) << "any true value sets the flag";
    EXPECT_EQ(std::vector<std::int32_t>(listed->ids(), listed->ids() + 2), (std::vector<std::int32_t>{4, 9}));
    EditChunkBuffer* one = buffer("ec.make_chunk_byid({x=0,y=0,z=0}, {x=0,y=0,z=0}, false, -2)");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->includeAir, 0);
    // The id is stored as given, even a negative one.
    EXPECT_EQ(one->ids()[0], -2);

    // The first two boxes have a maximum below the minimum, the third has a size of 0, and the
    // fourth lists three ids for four cells. In the last one the width is 2^32, which does not fit
    // in 32 bits.
    const char* refused[] = {
        "ec.make_chunk({x=0,y=5,z=0}, {x=1,y=4,z=1}, true)",
        "ec.make_chunk_byid({x=0,y=0,z=2}, {x=0,y=0,z=1}, true, 1)",
        "ec.make_chunk_bytable(0, 1, 1, true, {})",
        "ec.make_chunk_bytable(2, 2, 1, true, {1, 2, 3})",
        // 2^31 cells: the 32-bit count wraps to 0, the buffer would be written past its end.
        "ec.make_chunk_byid({x=0,y=0,z=0}, {x=65535,y=65535,z=1}, true, 1)",
        "ec.make_chunk_byid({x=-2147483648,y=0,z=0}, {x=2147483647,y=0,z=0}, true, 1)",
    };
    for (const char* call : refused)
    {
        SCOPED_TRACE(call);
        // The function wrapper lets pcall catch the error, and select(2, ...) picks the message
        // out of its results.
        EXPECT_EQ(evalLua(L, "select(2, pcall(function() return " + std::string(call) + " end))"), "box is invalid");
    }
    // Coordinates and ids must be whole numbers: 0.5 and 1.5 are refused with an error rather than
    // rounded.
    EXPECT_NE(evalLua(L, "select(2, pcall(ec.make_chunk, {x=0.5,y=0,z=0}, {x=1,y=1,z=1}, true))")
                  .find("integer field 'x' expected"),
              std::string::npos);
    EXPECT_NE(evalLua(L, "select(2, pcall(ec.make_chunk_bytable, 1, 1, 1, true, {1.5}))").find("integer elements"),
              std::string::npos);
}

TEST_F(EditChunkTest, PlacementCases)
{
    struct Case
    {
        const char* name;
        const char* script;
        std::vector<std::pair<BlockPos, std::uint32_t>> expected;
    };
    // A list is laid along x from the origin: {0, 3} at (1, 10, 1) puts 0 on x = 1 and 3 on x = 2.
    // In a clearing call an id only says whether its cell takes part, so the 9 removes the stone
    // under it. The box at y = -1 is three high and keeps y 0 and 1; the one at 254 loses y = 256.
    const Case cases[] = {
        {"an air cell with the flag clear keeps the block",
         "ec.set_chunk({x=1,y=10,z=1}, ec.make_chunk_bytable(2, 1, 1, false, {0, 3}))",
         {{{1, 10, 1}, kStone}, {{2, 10, 1}, kBrick}}},
        {"an air cell with the flag set writes air",
         "ec.set_chunk({x=1,y=10,z=1}, ec.make_chunk_bytable(2, 1, 1, true, {0, 3}))",
         {{{1, 10, 1}, 0}, {{2, 10, 1}, kBrick}}},
        {"clearing all air with the flag clear changes nothing",
         "ec.clr_chunk({x=1,y=10,z=1}, ec.make_chunk_byid({x=0,y=0,z=0}, {x=1,y=0,z=0}, false, 0))",
         {{{1, 10, 1}, kStone}, {{2, 10, 1}, kStone}}},
        {"clearing all air with the flag set clears the box",
         "ec.clr_chunk({x=1,y=10,z=1}, ec.make_chunk_byid({x=0,y=0,z=0}, {x=1,y=0,z=0}, true, 0))",
         {{{1, 10, 1}, 0}, {{2, 10, 1}, 0}, {{3, 10, 1}, kStone}}},
        {"clearing removes the blocks under the buffer's blocks",
         "ec.clr_chunk({x=2,y=10,z=1}, ec.make_chunk_bytable(2, 1, 1, false, {0, 9}))",
         {{{2, 10, 1}, kStone}, {{3, 10, 1}, 0}}},
        {"a box is cut below 0",
         "ec.set_chunk({x=0,y=-1,z=0}, ec.make_chunk_byid({x=0,y=0,z=0}, {x=0,y=2,z=0}, true, 3))",
         {{{0, 0, 0}, kBrick}, {{0, 1, 0}, kBrick}}},
        {"a box is cut above 255",
         "ec.set_chunk({x=0,y=254,z=0}, ec.make_chunk_byid({x=0,y=0,z=0}, {x=0,y=2,z=0}, true, 3))",
         {{{0, 254, 0}, kBrick}, {{0, 255, 0}, kBrick}}},
        {"a forbidding old block stays", "ec.set_chunk({x=5,y=10,z=5}, ec.make_chunk_bytable(1, 1, 1, false, {3}))",
         {{{5, 10, 5}, kForbidding}}},
        {"a forbidding new block is not placed",
         "ec.set_chunk({x=1,y=10,z=1}, ec.make_chunk_bytable(2, 1, 1, false, {7, 3}))",
         {{{1, 10, 1}, kStone}, {{2, 10, 1}, kBrick}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh map for each case, so blocks changed by one script cannot help or hurt the next.
        useMap(false);
        for (std::int32_t x = 1; x <= 3; ++x)
            map->setBlockIdSimple({x, 10, 1}, kStone);
        // The one cell with a forbidding block, off the stone row so that only the case aimed at
        // it touches it.
        map->setBlockIdSimple({5, 10, 5}, kForbidding);
        // The answer is true even when no block changes, as when air is cleared with the flag off.
        EXPECT_EQ(evalLua(L, c.script), "true");
        for (const auto& [pos, id] : c.expected)
            EXPECT_EQ(at(pos.x, pos.y, pos.z), id) << pos.x << "," << pos.y << "," << pos.z;
    }
}

TEST_F(EditChunkTest, AnythingButABufferIsRefused)
{
    useMap(false);
    // A number or a missing argument is passed over quietly with no results, while the userdata
    // values further down raise an error.
    EXPECT_EQ(evalLua(L, "select('#', ec.set_chunk({x=0,y=0,z=0}, 5))"), "0");
    EXPECT_EQ(evalLua(L, "select('#', ec.clr_chunk({x=0,y=0,z=0}))"), "0");
    // A userdata of another kind, one of a buffer's length from elsewhere, a light userdata.
    lua_pushlightuserdata(L, nullptr);
    lua_setglobal(L, "light");
    // Zeroed memory with the exact length of a one-cell buffer: a matching size alone must not
    // pass for a buffer.
    std::memset(lua_newuserdata(L, EditChunkBuffer::kHeaderBytes + 4), 0, EditChunkBuffer::kHeaderBytes + 4);
    lua_setglobal(L, "lookalike");
    for (const char* other : {"io.stdout", "lookalike", "light"})
        for (const char* function : {"set_chunk", "clr_chunk"})
        {
            SCOPED_TRACE(std::string(function) + " " + other);
            EXPECT_NE(evalLua(L, "select(2, pcall(ec." + std::string(function) + ", {x=0,y=0,z=0}, " + other + "))")
                          .find("chunk buffer expected"),
                      std::string::npos);
        }
}
// Checks which chunks apply reports and in which order: x runs fastest, then z.
TEST_F(EditChunkTest, EveryChunkWithAChangedBlockIsRelitInOrder)
{
    struct Case
    {
        const char* name;
        BlockPos origin;
        std::vector<std::int32_t> sizes;
        std::vector<std::pair<BlockPos, std::int32_t>> cells; // the cells not air; all when empty
        std::vector<ChunkPos> relit;
    };
    // Chunks are 16 wide. The first box covers 10 to 25 on both axes and so touches chunks 0 and
    // 1. From x = -26 it ends at -11, which is chunks -2 and -1, rounded down and not towards
    // zero. The sparse box reaches into chunk 1, but its changed cells lie in chunk 0, so only
    // that one is listed. The last box keeps the layers 254 and 255 and still changes four chunks.
    const Case cases[] = {
        {"16 x 1 x 16 at x = z = 10", {10, 100, 10}, {16, 1, 16}, {}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // The packed key (z << 20) | x is one value for a column of negative x.
        {"16 x 1 x 16 at x = -26", {-26, 100, 10}, {16, 1, 16}, {}, {{-2, 0}, {-1, 0}, {-2, 1}, {-1, 1}}},
        // No changed cell lies on an offset that is a multiple of 16 or the last one.
        {"sparse", {0, 100, 0}, {20, 1, 20}, {{{5, 0, 5}, kStone}, {{7, 0, 9}, kStone}}, {{0, 0}}},
        {"cut by the heights", {30, 254, 30}, {4, 4, 4}, {}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        useMap(true);
        EditChunkBuffer* box = EditChunkBuffer::push(L, false, c.sizes[0], c.sizes[1], c.sizes[2]);
        ASSERT_NE(box, nullptr);
        // An empty cell list means a box full of stone; otherwise the box starts as air and the
        // listed cells are written into it.
        std::fill(box->ids(), box->ids() + box->cellCount(), c.cells.empty() ? kStone : 0);
        // The listed positions are offsets within the box, not map positions; indexOf turns them
        // into the buffer's order.
        for (const auto& [offset, id] : c.cells)
            box->ids()[box->indexOf(offset.x, offset.y, offset.z)] = id;
        const std::vector<ChunkPos> relit = EditBlockPlacement::apply(*map, *box, c.origin, false);
        EXPECT_EQ(relit, c.relit);
        lua_settop(L, 0);
    }
    // The same kind of change on a map without light data must report no chunk.
    useMap(false);
    EditChunkBuffer* box = EditChunkBuffer::push(L, true, 1, 1, 1);
    box->ids()[0] = kStone;
    EXPECT_TRUE(EditBlockPlacement::apply(*map, *box, {0, 10, 0}, false).empty()) << "no light data, no relight";
}

TEST_F(EditChunkTest, ClearingARoofRelightsTheCellsBelowIt)
{
    useMap(true);
    // A lit chunk under a 3 x 3 roof, clear of the collection columns of the box below.
    for (std::int32_t x = 4; x <= 6; ++x)
        for (std::int32_t z = 4; z <= 6; ++z)
            map->setBlockIdSimple({x, 100, z}, kStone);
    map->setBlockIdSimple({12, 0, 12}, kStone); // an empty chunk is not lit at all
    auto& chunk = static_cast<QUADRON::ChunkClient&>(*map->getChunk({0, 0}));
    // Lights the chunk from scratch with the roof in place, so the value asserted next is a true
    // starting point for the clearing.
    chunk.clearLight();
    chunk.recalculateLight();
    const QUADRON::PackedBlockPos below = QUADRON::packBlockPos(5, 99, 5);
    // The nearest open column is two steps away, at x = 3 for instance, and sky light loses 1 a
    // step: 15 - 2 = 13.
    ASSERT_EQ(chunk.getSkyLight(below), 13);
    std::string ids;
    // The outer loop is x and the inner one z, which matches the buffer's order for a box one
    // high. Only the nine roof cells get an id. Lua accepts the comma left after the last entry.
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 20; ++k)
            ids += (i >= 4 && i <= 6 && k >= 4 && k <= 6) ? "5," : "0,";
    ASSERT_EQ(runLua(L, "box = ec.make_chunk_bytable(20, 1, 20, false, {" + ids + "})"), "");
    // The air flag is false, so the zero cells around the roof leave the map as it is.
    EXPECT_EQ(evalLua(L, "ec.clr_chunk({x=0,y=100,z=0}, box)"), "true");
    EXPECT_EQ(at(5, 100, 5), 0u);
    // With the roof gone the column is open to the sky, and the cell has the full 15.
    EXPECT_EQ(chunk.getSkyLight(below), 15);
}

// Checks two records kept by the map: the sections to rebuild, and those that also count as bulk
// edits.
TEST_F(EditChunkTest, SectionsAreMarkedForRebuildAndBulkEdits)
{
    struct Case
    {
        const char* name;
        std::int32_t editorType;
        std::int32_t sizeX;
        bool bulk;
    };
    // A bulk edit needs more than 100 cells, or more than 30000 in a type-2 editor; the limits
    // themselves do not count. It is the size of the box that matters, since each case changes a
    // single block.
    const Case cases[] = {
        {"101 cells", 0, 101, true},
        {"100 cells", 0, 100, false},
        {"101 cells in a type-2 editor", 2, 101, false},
        {"30001 cells in a type-2 editor", 2, 30001, true},
        {"30000 cells in a type-2 editor", 2, 30000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        useMap(false);
        world->setEditorType(c.editorType);
        // Taking the marks empties them, so what is read after the placement comes from the
        // placement alone.
        map->getDirtyMarks().take();
        // One block of the box is placed, on the corner of section (1, 1, 0).
        EditChunkBuffer* box = EditChunkBuffer::push(L, false, c.sizeX, 1, 1);
        std::fill(box->ids(), box->ids() + box->cellCount(), 0);
        box->ids()[0] = kStone;
        EditBlockPlacement::apply(*map, *box, {16, 16, 5}, false);
        // The block at (16, 16, 5) is the first of its section on x and y, so the neighbours at x
        // - 1 and y - 1 must be rebuilt too. On z it lies inside the section, so no neighbour
        // there is marked.
        EXPECT_EQ(map->getDirtyMarks().take(),
                  (std::set<QUADRON::SectionCoord>{{0, 1, 0}, {1, 0, 0}, {1, 1, 0}}));
        // Only the section holding the changed block counts as a bulk edit, not the neighbours
        // that are merely rebuilt.
        const std::set<QUADRON::SectionCoord> bulk =
            c.bulk ? std::set<QUADRON::SectionCoord>{{1, 1, 0}} : std::set<QUADRON::SectionCoord>{};
        EXPECT_EQ(map->getDirtyMarks().takeBulkEdits(), bulk);
        lua_settop(L, 0);
    }
}

TEST_F(EditChunkTest, ClearingMarksTheSectionsVisibilityStale)
{
    useMap(false);
    map->setBlockIdSimple({3, 40, 3}, kStone);
    auto& chunk = static_cast<QUADRON::ChunkClient&>(*map->getChunk({0, 0}));
    // Starts the word for y 32 to 47 at zero, so a stale bit found later was set by the clearing.
    // The block at y = 40 lies in that section, 40 / 16 = 2.
    chunk.makeColumnDataUnique().visibility[2] = 0;
    // The buffer holds id 1 while the map holds 5; clearing does not compare them.
    EXPECT_EQ(evalLua(L, "ec.clr_chunk({x=3,y=40,z=3}, ec.make_chunk_byid({x=0,y=0,z=0}, {x=0,y=0,z=0}, true, 1))"),
              "true");
    EXPECT_EQ(at(3, 40, 3), 0u);
    EXPECT_NE(chunk.getVisibilityWord(2) & QUADRON::ChunkClient::kVisibilityStale, 0u);
    // The section above was not touched and must not be marked along with it.
    EXPECT_EQ(chunk.getVisibilityWord(3) & QUADRON::ChunkClient::kVisibilityStale, 0u);
}

// The pointer test needs the widget scene's settings but no map, so it runs on a bare Lua state
// with just the standard libraries and the editor module.
class DetectCollisionTest : public TestSupport::EditorWidgetTestScene
{
protected:
    void SetUp() override
    {
        EditorWidgetTestScene::SetUp();
        EditChunkLibrary::setSources(nullptr, &settings);
        L = luaL_newstate();
        luaL_openlibs(L);
        // With 0 as the last argument the module is left on the stack without a global of its own
        // name; the next line takes it off and names it ec.
        luaL_requiref(L, "editor.core", &luaopen_editor_core, 0);
        lua_setglobal(L, "ec");
    }
    void TearDown() override
    {
        lua_close(L);
        EditChunkLibrary::setSources(nullptr, nullptr);
        EditorWidgetTestScene::TearDown();
    }
    lua_State* L = nullptr;
};

TEST_F(DetectCollisionTest, TheBoxOfWholeBlocksUnderThePointer)
{
    // Both corners are the same point, which still gives a whole block. Rounding down gives (3, 5,
    // -1), the far corner is one more on each axis, and everything is shifted by 0.01: x runs from
    // 3.01 to 4.01 and z from -0.99 to 0.01.
    const ZEPH::Box box = EditChunkLibrary::collisionBox({3.7f, 5.0f, -0.2f}, {3.7f, 5.0f, -0.2f});
    const float corners[6] = {box.vMin.x, box.vMin.y, box.vMin.z, box.vMax.x, box.vMax.y, box.vMax.z};
    const float expected[6] = {3.01f, 5.01f, -0.99f, 4.01f, 6.01f, 0.01f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(corners[i], expected[i], 1e-6f) << "corner value " << i;
    struct Case
    {
        ZEPH::Vector3 pointer;
        const char* hit;
    };
    // The second pointer, at x = 4.005, is past the block's own edge at 4 but within the shifted
    // 4.01, so it hits. The third, at z = 2.5, is well beyond 0.01 and misses.
    const Case cases[] = {{{3.5f, 5.5f, -0.5f}, "true"}, {{4.005f, 6.0f, -0.5f}, "true"}, {{3.5f, 5.5f, 2.5f}, "false"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(text(c.pointer));
        // The camera is turned and the mouse placed for each pointer before the script runs, since
        // the call itself passes only the box.
        lookAt(c.pointer);
        mouseOver(c.pointer);
        EXPECT_EQ(evalLua(L, "ec.detect_collision({x=3.7,y=5,z=-0.2}, {x=3.7,y=5,z=-0.2})"), c.hit);
    }
    EditChunkLibrary::setSources(nullptr, nullptr);
    // Without its settings the function answers false instead of raising an error.
    EXPECT_EQ(evalLua(L, "ec.detect_collision({x=3.7,y=5,z=-0.2}, {x=3.7,y=5,z=-0.2})"), "false");
}
}
