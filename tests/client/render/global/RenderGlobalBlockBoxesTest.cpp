/*
 * Drives RenderGlobal over a small client map and checks what it shows around blocks: cracks, the
 * pieces of broken blocks and held items, and the selection box. Tests put ids into the map, call
 * RenderGlobal, then look at the tess queues, the effect layers or the bytes of a GPU buffer. The
 * vertex layout, the texture hook and the atlas register are shared by the whole process, so SetUp
 * puts them in place before RenderGlobal is made and TearDown puts them back after it is gone. The
 * last test needs no fixture and compares the crack images with their script's output.
 */
#include "client/render/global/RenderGlobal.h"

#include "client/block/BlockConfigClient.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/blockrender/EntityFxManager.h"
#include "client/entity/EntityClient.h"
#include "client/objectrender/ModelManager.h"
#include "client/render/section/SectionRenderer.h"
#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/MemTextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/MouseOverInfo.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/image/Image.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/ObjectConfigs.h"
#include "tests/client/objectrender/RecordingModel.h"
#include "tests/client/render/global/RenderGlobalSceneFixture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace BlockBoxesTest
{
using QUADRON::BlockPos;
using QUADRON::RenderGlobal;
using ZEPH::TessRenderable;
using ZEPH::Vector3;

// Lies in block (2, 41, 3), in the same section as block (2, 40, 3), whose origin is (0, 32, 0).
constexpr Vector3 Eye{2.5f, 41.5f, 3.5f};
constexpr std::int32_t OverlayKind = 8;
constexpr std::int32_t SelectionKind = 10;

// Reads a buffer back through OpenGL. The cast holds because the tests run on the GLES2 renderer.
// The bytes are copied out before the unmap, after which the mapped pointer is no longer valid,
// and the array buffer binding is left at 0.
std::vector<std::uint8_t> bufferBytes(ZEPH::GPUBuffer* buffer)
{
    auto* gl = static_cast<ZEPH::GLES2GPUBuffer*>(buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl->getGLHandle());
    const auto* mapped =
        static_cast<const std::uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, buffer->getSize(), GL_MAP_READ_BIT));
    std::vector<std::uint8_t> bytes(mapped, mapped + buffer->getSize());
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bytes;
}

// Copies two bytes in the machine's own order; memcpy avoids any demand on the alignment of the
// offset. The caller keeps at + 2 within the vector.
std::uint16_t word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::uint16_t encodedCoordinate(float value)
{
    return static_cast<std::uint16_t>(std::floor(double(value) * 2048.0 + 0.5));
}

// What the selection reads as the block's texture: the test's texture, none for the bare block.
ZEPH::Texture* g_blockTexture = nullptr;
// Counts calls of the hook, which lets a test tell a selection box that was kept from one that was
// built again.
std::int32_t g_textureLookUps = 0;
constexpr std::int32_t BareId = 7;

// Stands in for SectionTextureAccess::defaultTextureOf while a test runs. Block 7 gets a null
// texture, the case in which no selection box may appear.
ZEPH::Texture* testTextureOf(const QUADRON::BlockConfigClient& config)
{
    ++g_textureLookUps;
    return config.id == BareId ? nullptr : g_blockTexture;
}

// A render global over a client world with a map of stone, its "DefaultBlocks" atlas holding ten
// crack stages of distinct colours, on the headless renderer in the atlas vertex layout.
class RenderGlobalBlockBoxesTest : public RenderGlobalSceneTest
{
protected:
    static constexpr std::uint32_t Stone = 6;
    static constexpr std::uint32_t Glass = 8;

    void SetUp() override
    {
        // Chosen before the base class sets up, since the offsets the tests read, 32 bytes a
        // vertex with texture coordinates at 8 and 10, belong to this layout. TearDown fixes it to
        // 3 again for the tests that follow.
        ZEPH::BlockVertexLayoutChoice::fix(2);
        RenderGlobalSceneTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before anything else is made.
        if (IsSkipped())
            return;
        atlases = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::replace();
        addCrackStages();
        makeClientWorld();
        // A failed ASSERT inside a helper ends just the helper; this check carries the failure on,
        // so that quadron is not used half made.
        if (HasFatalFailure())
            return;
        map = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "boxes#MEMORY#", false));
        ASSERT_NE(map, nullptr);
        quadron->setCurMap(1, Eye);
        // Air neither shows nor hides the faces beside it.
        defineBlock(0);
        QUADRON::BlockConfigClient& air =
            dynamic_cast<QUADRON::BlockConfigManagerClient&>(*quadron->world->getBlockConfigManager())
                .getClientConfig(0, false);
        air.renderable = false;
        air.isOpaqueFullCube = false;
        defineBlock(Stone);
        defineBlock(Glass);
        defineBlock(BareId);
        // A texture of the manager, which the renderables hold references to.
        g_blockTexture = atlases->findTextureByName("DefaultBlocks");
        ASSERT_NE(g_blockTexture, nullptr);
        // Reset for each test, because the counter outlives the fixture and the selection test
        // expects exactly one look-up.
        g_textureLookUps = 0;
        QUADRON::SectionTextureAccess::textureOf = &testTextureOf;
        global = std::make_unique<RenderGlobal>(quadron);
        // Makes the two default block renderables, which take the atlas texture found by name, so
        // the atlas has to exist by now.
        global->setWorld(quadron->world);
    }
    // Runs after a skipped or failed SetUp as well, hence the null check on the atlas register.
    // RenderGlobal goes first, while the world and the atlases it was built on still exist; the
    // atlas register goes after the world.
    void TearDown() override
    {
        global.reset();
        QUADRON::SectionTextureAccess::textureOf = &QUADRON::SectionTextureAccess::defaultTextureOf;
        destroyClientWorld();
        if (atlases != nullptr)
            ZEPH::Singleton<QUADRON::TextureAtlasRegister>::destroy();
        RenderGlobalSceneTest::TearDown();
        ZEPH::BlockVertexLayoutChoice::fix(3);
    }

    void addCrackStages()
    {
        auto* atlas = atlases->getTextureAtlas<QUADRON::MemTextureAtlas>("DefaultBlocks", true);
        ASSERT_NE(atlas, nullptr);
        for (std::uint8_t stage = 0; stage < 10; ++stage)
        {
            // Fills all four channels of a 16 x 16 image with one value, 0 for stage 0 up to 180
            // for stage 9, so no two stages look alike.
            const std::vector<std::uint8_t> pixels(16 * 16 * 4, std::uint8_t(stage * 20));
            const ZEPH::Image image(pixels.data(), 16, 16, 1, ZEPH::PF_RGBA8_UNORM);
            ASSERT_TRUE(atlas->addImage(stageName(stage), image, false));
        }
    }
    static ZEPH::String stageName(int stage)
    {
        return ZEPH::String(("destroy_stage_" + std::to_string(stage) + ".png").c_str());
    }
    // Leaves an empty table on the Lua stack, which loadBlockConfig gets as index -1, so the
    // config is loaded with no fields given. Clearing the stack afterwards keeps repeated calls
    // from piling up tables. The ASSERT returns early from this helper, not from its caller.
    void defineBlock(std::uint32_t id)
    {
        lua_State* L = quadron->world->getLuaState();
        ASSERT_EQ(luaL_dostring(L, "return {}"), LUA_OK);
        EXPECT_TRUE(quadron->world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false));
        lua_settop(L, 0);
    }
    // Masks sit beside committed ids.
    void mask(const BlockPos& position, std::int32_t id)
    {
        map->getChunk(QUADRON::chunkPosOf(position))->applySections();
        ASSERT_TRUE(map->setBlockMask(position, id));
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            quadron->world->tick();
    }
    // Looks for the pointer itself in the queue. A test that asks whether something was queued
    // anew calls clearRenderQueues first, otherwise an entry from an earlier call could answer for
    // it.
    bool queued(std::int32_t kind, const TessRenderable* renderable)
    {
        const auto& held = tessQueue(2, kind)->getRenderables();
        return std::find(held.begin(), held.end(), renderable) != held.end();
    }
    // The cracks go into the second of the two default block renderables.
    TessRenderable& overlay() const { return *global->getDefaultBlockRenderable(1); }

    // The drawn stage, read from the texture coordinates of the overlay's first vertex; -1 when
    // no sprite's rectangle starts there.
    int drawnStage()
    {
        // Gathers the coordinate pairs of all vertices into a set. Six faces have 24 vertices,
        // which fold into four pairs when they all show one sprite. The set has to equal a
        // sprite's four corners, so faces showing two different stages give -1.
        const std::vector<std::uint8_t> bytes = bufferBytes(overlay().getBuffer(0));
        std::set<std::pair<std::uint16_t, std::uint16_t>> corners;
        for (std::size_t vertex = 0; vertex * 32 < bytes.size(); ++vertex)
            corners.insert({word(bytes, vertex * 32 + 8), word(bytes, vertex * 32 + 10)});
        for (int stage = 0; stage < 10; ++stage)
        {
            const QUADRON::AtlasSprite* sprite = atlases->findSprite(stageName(stage));
            const std::set<std::pair<std::uint16_t, std::uint16_t>> expected = {
                {encodedCoordinate(sprite->getLeftU()), encodedCoordinate(sprite->getTopV())},
                {encodedCoordinate(sprite->getLeftU()), encodedCoordinate(sprite->getBottomV())},
                {encodedCoordinate(sprite->getRightU()), encodedCoordinate(sprite->getTopV())},
                {encodedCoordinate(sprite->getRightU()), encodedCoordinate(sprite->getBottomV())}};
            if (corners == expected)
                return stage;
        }
        return -1;
    }
    static QUADRON::MouseOverInfo blockHit(const BlockPos& position)
    {
        QUADRON::MouseOverInfo hit;
        hit.hit = true;
        hit.kind = QUADRON::MouseOverInfo::Block;
        hit.blockPos[0] = position.x;
        hit.blockPos[1] = position.y;
        hit.blockPos[2] = position.z;
        return hit;
    }

    QUADRON::TextureAtlasRegister* atlases = nullptr;
    QUADRON::MapInstanceClient* map = nullptr;
    std::unique_ptr<RenderGlobal> global;
};

TEST_F(RenderGlobalBlockBoxesTest, SetWorldMakesTwoDefaultBlocksRenderablesOfEightQuads)
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        TessRenderable* renderable = global->getDefaultBlockRenderable(i);
        ASSERT_NE(renderable, nullptr);
        EXPECT_EQ(renderable->getCapacity(), 8u);
        EXPECT_EQ(renderable->getTexture(), atlases->findTextureByName("DefaultBlocks"));
    }
    // Taken after SetUp has called setWorld, so the two renderables are already in it. A second
    // setWorld must leave the count alone, and destroying RenderGlobal must bring it down by
    // exactly two.
    const std::size_t made = m_pTess->getTessRenderableCount();
    // A new map keeps the same two.
    global->setWorld(quadron->world);
    EXPECT_EQ(m_pTess->getTessRenderableCount(), made);
    global.reset();
    EXPECT_EQ(m_pTess->getTessRenderableCount(), made - 2);
}

TEST_F(RenderGlobalBlockBoxesTest, CracksReachTheLastStageOverTheDurationAndStayThere)
{
    const BlockPos block{2, 40, 3};
    map->setBlockIdSimple(block, Stone);
    global->destroyBlockPartially(1, block, 20);
    struct Case
    {
        int ticks;
        int stage;
    };
    // The ticks add up over the loop, so the checks fall at 0, 1, 10, 20 and 50 elapsed ticks of a
    // duration of 20. Half way shows stage 5; at 20 the last stage, 9, is reached and holds, with
    // the record still drawn 30 ticks later.
    for (const Case step : {Case{0, 0}, Case{1, 0}, Case{9, 5}, Case{10, 9}, Case{30, 9}})
    {
        SCOPED_TRACE(step.stage);
        ticks(step.ticks);
        m_pTess->clearRenderQueues();
        global->renderBlockDamage(Eye);
        ASSERT_TRUE(queued(OverlayKind, &overlay()));
        // Stone in the open shows all six faces, each over its section's origin.
        EXPECT_EQ(overlay().getCount(), 6u);
        // Block (2, 40, 3) lies in the section that starts at (0, 32, 0), since 40 / 16 is 2 and 2
        // * 16 is 32.
        EXPECT_EQ(overlay().getOrigin(), Vector3(0.0f, 32.0f, 0.0f));
        EXPECT_EQ(drawnStage(), step.stage);
    }
}

TEST_F(RenderGlobalBlockBoxesTest, CracksAreDrawnWithinThirtyTwoBlocksOfTheEyeOnly)
{
    struct Case
    {
        BlockPos block;
        bool drawn;
    };
    const BlockPos eyeBlock{2, 41, 3};
    // With the eye on whole coordinates the offsets are exact: 33 blocks along x or down y are not
    // drawn, 31 are. A distance of exactly 32 is not pinned here.
    for (const Case& c : {Case{{eyeBlock.x + 33, eyeBlock.y, eyeBlock.z}, false},
                          Case{{eyeBlock.x, eyeBlock.y - 33, eyeBlock.z}, false},
                          Case{{eyeBlock.x + 31, eyeBlock.y, eyeBlock.z}, true}})
    {
        SCOPED_TRACE(c.block.x);
        map->setBlockIdSimple(c.block, Stone);
        // The same breaker id is used for all cases, so each call moves record 1 on to the next
        // block.
        global->destroyBlockPartially(1, c.block, 20);
        m_pTess->clearRenderQueues();
        global->renderBlockDamage(Vector3(float(eyeBlock.x), float(eyeBlock.y), float(eyeBlock.z)));
        EXPECT_EQ(queued(OverlayKind, &overlay()), c.drawn);
    }
}

TEST_F(RenderGlobalBlockBoxesTest, BlocksOfAnotherSectionWaitForTheFirstOverlay)
{
    const BlockPos first{2, 40, 3};
    // x = 17 falls into the section starting at 16, while the first block's starts at 0. A
    // renderable has one origin, so one overlay cannot hold cracks of both sections.
    const BlockPos second{17, 40, 3};
    map->setBlockIdSimple(first, Stone);
    map->setBlockIdSimple(second, Glass);
    global->destroyBlockPartially(1, first, 20);
    global->destroyBlockPartially(2, second, 20);
    global->renderBlockDamage(Eye);
    // Six quads and not twelve: the second block's faces are left out as long as the first block
    // sets the origin.
    EXPECT_EQ(overlay().getCount(), 6u);
    EXPECT_EQ(overlay().getOrigin(), Vector3(0.0f, 32.0f, 0.0f));

    // With the first record gone the second block sets the origin, and its six faces move to (16,
    // 32, 0).
    global->removeDestroyBlockInfo(1);
    global->renderBlockDamage(Eye);
    EXPECT_EQ(overlay().getCount(), 6u);
    EXPECT_EQ(overlay().getOrigin(), Vector3(16.0f, 32.0f, 0.0f));
}

TEST_F(RenderGlobalBlockBoxesTest, BreakEffectSpawnsTheBlockOnceAfterItsRecord)
{
    QUADRON::EntityFxManager* effects = QUADRON::EntityFxManager::Instance();
    ASSERT_NE(effects, nullptr);
    const BlockPos block{2, 40, 3};
    map->setBlockIdSimple(block, Stone);

    // Breaker 4 has no record yet, so there is no block to take pieces from and the layer stays
    // empty.
    global->playBlockBreakEffect(4);
    EXPECT_TRUE(effects->getLayer(1).empty());

    global->destroyBlockPartially(4, block, 20);
    // Broken blocks read as what the mask shows over them.
    mask(block, std::int32_t(Glass));
    // The second call must add nothing: the layer holds 64 pieces afterwards, not 128.
    global->playBlockBreakEffect(4);
    global->playBlockBreakEffect(4);
    ASSERT_EQ(effects->getLayer(1).size(), 64u) << "one block's pieces";
    const auto& first = dynamic_cast<const QUADRON::EntityDiggingFX&>(*effects->getLayer(1).front());
    // 64 pieces are 4 x 4 x 4, each a quarter block wide, so the first one's centre lies at 0.5 /
    // 4 = 0.125 from the block's corner on every axis.
    EXPECT_EQ(first.getPosition(), Vector3(2.125f, 40.125f, 3.125f));
    EXPECT_EQ(first.getBlockId(), std::int32_t(Glass));
    EXPECT_EQ(first.getFace(), 0);

    // Other names show nothing, and neither do items without a holder of a model.
    global->spawnParticle("item", Vector3(2.0f, 40.0f, 3.0f), Vector3(0.0f, 0.0f, 0.0f), nullptr);
    global->spawnParticle("smoke", Vector3(2.0f, 40.0f, 3.0f), Vector3(0.0f, 0.0f, 0.0f), nullptr);
    EXPECT_TRUE(effects->getLayer(2).empty());
    EXPECT_EQ(effects->getLayer(1).size(), 64u);
}

// A held model with the texture its pieces show.
class TexturedModel final : public RecordingModel
{
public:
    TexturedModel() : RecordingModel(1, "apple") {}
    ZEPH::String getTextureName() const override { return "apple.png"; }
};

TEST_F(RenderGlobalBlockBoxesTest, ItemPiecesShowTheTextureOfTheModelTheSourceHolds)
{
    QUADRON::EntityFxManager* effects = QUADRON::EntityFxManager::Instance();
    ASSERT_NE(effects, nullptr);
    // Another test in the process may have made the manager already, so it is destroyed at the end
    // only if it was created here.
    const bool madeModels = QUADRON::ModelManager::Instance() == nullptr;
    QUADRON::ModelManager* models =
        madeModels ? ZEPH::Singleton<QUADRON::ModelManager>::create() : QUADRON::ModelManager::Instance();
    // Makes createModelFromPicture hand out a TexturedModel, so no picture has to be loaded. The
    // makers are static and are therefore emptied again at the end of the test.
    QUADRON::ModelManager::modelMakers().pictureModel = [](const ZEPH::String&, const ZEPH::Color&) {
        return std::make_shared<TexturedModel>();
    };
    QUADRON::EntityClient holder(std::make_shared<QUADRON::EntityConfig>(), quadron->world, 901);
    global->spawnParticle("item", Vector3(2.0f, 41.0f, 3.0f), Vector3(0.0f, 0.1f, 0.0f), &holder);
    EXPECT_TRUE(effects->getLayer(2).empty()) << "the holder holds nothing";

    // From here on the holder has a model, and the same spawnParticle call that showed nothing
    // before adds one piece carrying that model's texture name.
    holder.updateHoldModel(models->createModelFromPicture("apple.png", ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    global->spawnParticle("item", Vector3(2.0f, 41.0f, 3.0f), Vector3(0.0f, 0.1f, 0.0f), &holder);
    ASSERT_EQ(effects->getLayer(2).size(), 1u);
    const auto& piece = dynamic_cast<const QUADRON::EntityBreakingFX&>(*effects->getLayer(2).front());
    EXPECT_EQ(piece.getTextureName(), "apple.png");
    EXPECT_EQ(piece.getPosition(), Vector3(2.0f, 41.0f, 3.0f));
    QUADRON::ModelManager::modelMakers() = {};
    if (madeModels)
        ZEPH::Singleton<QUADRON::ModelManager>::destroy();
}

TEST_F(RenderGlobalBlockBoxesTest, SelectionBoxIsTheBlockAtAlphaSeventySevenBuiltOnce)
{
    const BlockPos block{2, 40, 3};
    map->setBlockIdSimple(block, Stone);
    // The first update builds the box and makes the one texture look-up that the count below
    // expects.
    ASSERT_TRUE(global->updateSelectionBox(blockHit(block), 0.5f));
    TessRenderable* selection = global->getSelectionRenderable();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getCapacity(), 10u);
    EXPECT_EQ(selection->getTexture(), g_blockTexture);
    EXPECT_EQ(selection->getCount(), 6u);
    EXPECT_EQ(selection->getOrigin(), Vector3(0.0f, 32.0f, 0.0f));
    const std::vector<std::uint8_t> bytes = bufferBytes(selection->getBuffer(0));
    // Six faces of four 32-byte vertices are 768 bytes: the buffer is sized by what is drawn, not
    // by the capacity of 10.
    ASSERT_EQ(bytes.size(), 6u * 4 * 32);
    // The alpha is the 16-bit word at byte 18 of a vertex, checked on all 24 of them.
    for (std::size_t vertex = 0; vertex < 24; ++vertex)
        EXPECT_EQ(word(bytes, vertex * 32 + 18), 77u) << vertex;

    // The same block again is left as it is.
    ASSERT_EQ(g_textureLookUps, 1);
    // Still true, since the box is there, but without another look-up: the block and what it shows
    // have not changed.
    EXPECT_TRUE(global->updateSelectionBox(blockHit(block), 0.5f));
    EXPECT_EQ(g_textureLookUps, 1);

    global->queueSelectionBox();
    EXPECT_TRUE(queued(SelectionKind, selection));
    // Emptied so that the entry queued a moment ago cannot hide whether the cleared box is queued
    // again.
    m_pTess->clearRenderQueues();
    global->clearSelectionBox();
    global->queueSelectionBox();
    EXPECT_FALSE(queued(SelectionKind, selection));
}

TEST_F(RenderGlobalBlockBoxesTest, NoBoxWithoutATextureOrABlock)
{
    const BlockPos bare{2, 40, 3};
    map->setBlockIdSimple(bare, BareId);
    EXPECT_FALSE(global->updateSelectionBox(blockHit(bare), 0.5f));
    // No id was ever set at y = 60, so the hit names a place without a block.
    EXPECT_FALSE(global->updateSelectionBox(blockHit(BlockPos{2, 60, 3}), 0.5f));
    QUADRON::MouseOverInfo entityHit = blockHit(bare);
    entityHit.kind = QUADRON::MouseOverInfo::EntityKind;
    EXPECT_FALSE(global->updateSelectionBox(entityHit, 0.5f));
    // The mask over a block is what is selected.
    const BlockPos masked{5, 40, 3};
    map->setBlockIdSimple(masked, Stone);
    mask(masked, BareId);
    EXPECT_FALSE(global->updateSelectionBox(blockHit(masked), 0.5f));
    // After a row of refused updates there is no box left to queue, so the selection queue stays
    // empty.
    global->queueSelectionBox();
    EXPECT_EQ(tessQueue(2, SelectionKind)->getRenderables().size(), 0u);
}

// Uses plain TEST because neither a renderer nor a world is needed, only python3 and a writable
// temporary folder.
TEST(RenderGlobalMedia, CrackImagesAreWhatTheirGeneratorWrites)
{
    const std::string folder = std::string(::testing::TempDir());
    const std::string command = std::string("python3 '") + PELORIN_DESTROY_STAGE_SCRIPT + "' '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (int stage = 0; stage < 10; ++stage)
    {
        SCOPED_TRACE(stage);
        const std::string name = "destroy_stage_" + std::to_string(stage) + ".png";
        const std::string shipped = bytesOf(std::string(PELORIN_ENGINE_TEXTURE_DIR) + "/" + name);
        // A file that cannot be opened reads as an empty string, so without this check two absent
        // images would count as equal.
        EXPECT_FALSE(shipped.empty());
        // gtest's TempDir ends with a separator, so the name is appended directly.
        EXPECT_EQ(shipped, bytesOf(folder + name));
        std::remove((folder + name).c_str());
    }
}
}
