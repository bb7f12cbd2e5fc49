/*
 * Checks how loadAtlas turns a block's texture names into something to draw with: layers of a
 * texture array in one suite, an atlas with sprites in the other. Tests write images into the game
 * folder, load a block that names them, call loadAtlas and then look at both the block's config
 * and the shared registers. The return value matters as well, since zero, minus one and a positive
 * number stand for different outcomes. One test works without a block and compares the minimap
 * colour with ImageMagick's result.
 */
#include "client/textureatlas/MemTextureAtlas.h"
#include "client/textureatlas/SingleFileTextureAtlas.h"
#include "tests/client/block/BlockTextureFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

namespace
{
using QUADRON::BlockConfigClient;
using QUADRON::TextureArrayRegister;

// Adds nothing, but gives the array tests a suite of their own, run with the OpenGL ES version the
// base fixture leaves set.
class BlockTextureArrays : public BlockTextureFixture
{
};

// The version is lowered after the base SetUp, and not at all when that has skipped the test.
class BlockTextureAtlases : public BlockTextureFixture
{
protected:
    void SetUp() override
    {
        BlockTextureFixture::SetUp();
        if (!IsSkipped())
            useAtlases();
    }
};
}

TEST_F(BlockTextureArrays, SixNewImagesBecomeSixLayersOfTheFirstClass)
{
    const std::vector<std::string> names = writeImages("side", 64, 64, 6);
    BlockConfigClient& config = load(2, "{texture = " + luaList(names) + "}");
    EXPECT_EQ(config.loadAtlas(), 12);
    // Resolution class 0 holds the 64 x 64 images; class 1, used further down, holds 128 x 128.
    EXPECT_EQ(config.blockTexture, m_pArrays->getTextureArray(0));
    ASSERT_NE(config.blockTexture, nullptr);
    std::set<std::uint16_t> layers;
    for (std::size_t face = 0; face < 6; ++face)
    {
        EXPECT_EQ(config.faceTextureLayers[face], m_pArrays->getLayer(0, names[face].c_str()));
        layers.insert(config.faceTextureLayers[face]);
    }
    EXPECT_EQ(layers.size(), 6u);
    // Six different layers could still include one Failed value, so it is ruled out separately.
    EXPECT_EQ(layers.count(TextureArrayRegister::Failed), 0u);
    // Resolved once; another block reuses the registered layers.
    EXPECT_EQ(config.loadAtlas(), 0);
    // Zero here means that no image had to be added, not that nothing was done: the block's layers
    // are filled in all the same.
    BlockConfigClient& other = load(3, "{texture = " + luaList(names) + "}");
    EXPECT_EQ(other.loadAtlas(), 0);
    EXPECT_EQ(other.faceTextureLayers, config.faceTextureLayers);
}

TEST_F(BlockTextureArrays, ResolutionClassesMustNotMix)
{
    writeImages("small", 64, 64, 1);
    writeImages("large", 128, 128, 1);
    BlockConfigClient& config = load(4, "{texture = {'small0.png', 'large0.png'}}");
    // The images fall into classes 0 and 1, and a block draws from one array, so the whole call
    // fails and no array is set.
    EXPECT_EQ(config.loadAtlas(), -1);
    EXPECT_GE(countLogged("BlockConfig: Wrong resolution :4"), 1u);
    EXPECT_EQ(config.blockTexture, nullptr);
}

TEST_F(BlockTextureArrays, AnImageOfNoClassHasTheFailedLayer)
{
    // 256 x 256 fits neither class, but unlike the 512 x 512 image of the next test it gets no
    // placeholder: the layer stays Failed.
    writeImages("big", 256, 256, 1);
    BlockConfigClient& config = load(5, "{_quads = {{pos = {{x=0,y=0,z=0},{x=0,y=1,z=0},{x=1,y=1,z=0},{x=1,y=0,z=0}}, "
                                        "texture = 'big0.png'}}}");
    config.loadAtlas();
    EXPECT_EQ(config.quads.at(0).textureLayer, TextureArrayRegister::Failed);
    EXPECT_EQ(config.blockTexture, nullptr);
}

TEST_F(BlockTextureArrays, PlaceholdersAreStoredUnderTheBlocksOwnNames)
{
    writeImages("huge", 512, 512, 1);
    // Three ways to need the placeholder: a name without an extension, an image that is too large,
    // and a file that does not exist.
    BlockConfigClient& config = load(6, "{texture = {'stone', 'huge0.png', 'gone.png'}}");
    EXPECT_GT(config.loadAtlas(), 0);
    EXPECT_GT(m_pArrays->getLayer(0, "stone"), 0);
    EXPECT_GT(m_pArrays->getLayer(0, "huge0.png"), 0);
    EXPECT_GT(m_pArrays->getLayer(0, "gone.png"), 0);
    // The placeholder's pixels are registered under the names the block asked for, so a lookup by
    // its own file name finds nothing.
    EXPECT_EQ(m_pArrays->getLayer(0, "debug.png"), -1);
    EXPECT_GE(countLogged("Block Image Too Big, Block id: 6, image huge0.png, width: 512, height: 512"), 1u);
    EXPECT_GE(countLogged(" load [block id:6 ] texture fail gone.png"), 1u);
    EXPECT_NE(config.blockTexture, nullptr);
}

TEST_F(BlockTextureArrays, APlaceholderOfNoClassSizeIsMadeTheSizeOfTheBlocksLayers)
{
    // As the engine's own: 16 x 16, which no array class holds.
    writeImage("debug.png", "rgba", 16, 16, solid(16, 16, {255, 0, 255, 255}));
    writeImages("wide", 128, 128, 1);
    struct Case
    {
        std::int32_t id;
        const char* textures;
        std::int32_t resolution;
    } cases[] = {
        {10, "{'gone.png'}", 0},
        {11, "{'wide0.png', 'lost.png'}", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.textures);
        BlockConfigClient& config = load(c.id, std::string("{texture = ") + c.textures + "}");
        EXPECT_GT(config.loadAtlas(), 0);
        // One or two names are enough to fill all six faces, so each must have a usable layer.
        for (std::size_t face = 0; face < 6; ++face)
            EXPECT_NE(config.faceTextureLayers[face], TextureArrayRegister::Failed) << face;
        EXPECT_EQ(config.blockTexture, m_pArrays->getTextureArray(c.resolution));
    }
}

TEST_F(BlockTextureArrays, NothingIsLoadedForBlockZeroUnrenderableBlocksOrOtherThreads)
{
    writeImages("side", 64, 64, 1);
    EXPECT_EQ(load(0, "{texture = {'side0.png'}}").loadAtlas(), 0);
    EXPECT_EQ(load(7, "{renderable = false, texture = {'side0.png'}}").loadAtlas(), 0);
    BlockConfigClient& config = load(8, "{texture = {'side0.png'}}");
    // Starts at 0 so that the -1 below can only come from the call on the other thread; the join
    // makes it readable here.
    std::int32_t result = 0;
    std::thread([&] { result = config.loadAtlas(); }).join();
    EXPECT_EQ(result, -1);
    EXPECT_GE(countLogged("loadAtlas error: MainThreadId:"), 1u);
    EXPECT_EQ(config.blockTexture, nullptr);
    // All three blocks name this image, so a missing layer shows that none of the three calls
    // registered it.
    EXPECT_EQ(m_pArrays->getLayer(0, "side0.png"), -1);
}

TEST_F(BlockTextureArrays, RegisteringWithResourcesLoadsTheTextures)
{
    writeImages("side", 64, 64, 1);
    // The last argument asks for the textures during registration, so no loadAtlas call follows.
    ASSERT_TRUE(m_pBlocks->load(9, "{texture = {'side0.png'}}", true));
    EXPECT_NE(m_pBlocks->config(9).blockTexture, nullptr);
}

TEST_F(BlockTextureArrays, TheMinimapColourIsImageMagicksOneByOneBilinearReduction)
{
    // Four opaque quadrants (ImageMagick weighs colours by their alpha, the engine's filter
    // does not).
    std::vector<std::uint8_t> pixels;
    const std::array<std::array<std::uint8_t, 4>, 4> quadrants{
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 40, 255}}};
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
        {
            // The index is two per lower half plus one per right half: x=3, y=1 gives 0 * 2 + 1 =
            // 1, the green quadrant, and x=0, y=2 gives 2, the blue one.
            const auto& quadrant = quadrants[(y / 2) * 2 + x / 2];
            pixels.insert(pixels.end(), quadrant.begin(), quadrant.end());
        }
    writeImage("four.png", "rgba", 4, 4, pixels);
    const std::string reduced = m_tree.path() + "/four.rgba";
    // The exclamation mark forces exactly 1 x 1. Every quadrant weighs the same, so red comes to
    // (255 + 0 + 0 + 255) / 4 = 127.5 and blue to (0 + 0 + 255 + 40) / 4 = 73.75; rounding is why
    // the comparison allows a difference of 1.
    ASSERT_TRUE(convert(gamePath("four.png") + " -filter Triangle -resize 1x1! -depth 8 rgba:" + reduced));
    std::ifstream file(reduced, std::ios::binary);
    std::array<unsigned char, 4> expected{};
    file.read(reinterpret_cast<char*>(expected.data()), 4);
    ASSERT_TRUE(file);

    const ZEPH::Color color = QUADRON::BlockConfigManagerClient::calculateTextureColorInMinimap("four.png");
    const float channels[] = {color.r, color.g, color.b, color.a};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(channels[i] * 255.0f, float(expected[i]), 1.0f) << i;

    const ZEPH::Color missing = QUADRON::BlockConfigManagerClient::calculateTextureColorInMinimap("none.png");
    // The largest float lies outside the range of a colour channel, so a caller can tell a failed
    // read from a real colour.
    EXPECT_EQ(missing.r, std::numeric_limits<float>::max());
    EXPECT_GE(countLogged("calculateTextureColorInMinimap open image failed,image name: none.png"), 1u);
}

TEST_F(BlockTextureAtlases, ARegisteredAtlasHoldingEveryNameIsChosen)
{
    const std::vector<std::string> names = writeImages("known", 64, 64, 4);
    m_pRegister->addMemTextureAtlas("Known", AtlasFixture::names(names), true);
    // Counted after "Known" is added, so an equal count below proves that the block added no atlas
    // of its own.
    const std::size_t atlases = m_pRegister->getAtlasCount();
    // Six faces, four names.
    const std::vector<std::string> faces{names[0], names[1], names[2], names[3], names[0], names[1]};
    BlockConfigClient& config = load(2, "{texture = " + luaList(faces) + "}");
    // The result counts the different names, four, and not the six faces.
    EXPECT_EQ(config.loadAtlas(), 4);
    ASSERT_NE(config.textureAtlas, nullptr);
    EXPECT_EQ(config.textureAtlas->getName(), "Known");
    EXPECT_EQ(m_pRegister->getAtlasCount(), atlases);
    // With its atlas set, a block answers a further call with -1, where a block using arrays
    // answers 0.
    EXPECT_EQ(config.loadAtlas(), -1);
}

TEST_F(BlockTextureAtlases, PartlyKnownNamesGoTogetherIntoABlockAtlas)
{
    const std::vector<std::string> names = writeImages("known", 64, 64, 3);
    // Holds two of the three names. An atlas must hold all of them to be chosen, so this one is
    // passed over and even the two known images go into "Block".
    m_pRegister->addMemTextureAtlas("Known", AtlasFixture::names({names[0], names[1]}), true);
    const std::vector<std::string> faces{names[0], names[1], names[2], names[0], names[1], names[2]};
    BlockConfigClient& config = load(2, "{texture = " + luaList(faces) + "}");
    EXPECT_EQ(config.loadAtlas(), 3);
    ASSERT_NE(config.textureAtlas, nullptr);
    EXPECT_EQ(config.textureAtlas->getName(), "Block");
    for (const std::string& name : names)
        EXPECT_GE(config.textureAtlas->getSpriteIndex(name.c_str()), 0) << name;
}

TEST_F(BlockTextureAtlases, AUvPassTakesItsFirstFileAsASingleFileAtlas)
{
    writeImages("strip", 32, 512, 1);
    BlockConfigClient& config =
        load(2, "{renderPassName = 'TRANSPARENT_3DUV', _quads = {"
                "{pos = {{x=0,y=0,z=0},{x=0,y=1,z=0},{x=1,y=1,z=0},{x=1,y=0,z=0}}, texture = 'strip0.png'},"
                "{pos = {{x=0,y=0,z=1},{x=0,y=1,z=1},{x=1,y=1,z=1},{x=1,y=0,z=1}}, texture = 'debug.png'}}}");
    EXPECT_EQ(config.loadAtlas(), 2);
    ASSERT_NE(config.textureAtlas, nullptr);
    // The atlas is named after its file, which is the texture of the first quad.
    EXPECT_EQ(config.textureAtlas->getName(), "strip0.png");
    EXPECT_NE(dynamic_cast<QUADRON::SingleFileTextureAtlas*>(config.textureAtlas), nullptr);
    // The second quad asked for debug.png, but a single-file atlas has nothing else to offer, so
    // its name is replaced too.
    for (const BlockConfigClient::QuadConfig& quad : config.quads)
        EXPECT_EQ(quad.texture, "strip0.png");
}

TEST_F(BlockTextureAtlases, ANameWithoutExtensionIsThePlaceholderInTheAtlas)
{
    BlockConfigClient& config = load(3, "{fullName = 'rock', texture = {'stone'}}");
    EXPECT_EQ(config.loadAtlas(), 2);
    EXPECT_GE(countLogged("3 load [block id:3 rock] texture fail stone"), 1u);
    ASSERT_NE(config.textureAtlas, nullptr);
    // Atlases keep the placeholder under its own name and do not know "stone", the reverse of what
    // the arrays do.
    EXPECT_GE(config.textureAtlas->getSpriteIndex("debug.png"), 0);
    EXPECT_GE(config.textureAtlas->getSpriteIndex("empty.png"), 0);
    EXPECT_EQ(config.textureAtlas->getSpriteIndex("stone"), -1);
}

TEST_F(BlockTextureAtlases, AMissingRecordTakesTheDefaultBlocksAtlas)
{
    // Asked before the default atlas exists, so this record has none. The second half uses another
    // id, first asked for once the atlas is registered.
    EXPECT_EQ(m_pBlocks->config(20).textureAtlas, nullptr);
    m_pRegister->addMemTextureAtlas("DefaultBlocks", "debug.png", true);
    const BlockConfigClient& missing = m_pBlocks->config(21);
    ASSERT_NE(missing.textureAtlas, nullptr);
    EXPECT_EQ(missing.textureAtlas->getName(), "DefaultBlocks");
    EXPECT_EQ(missing.faceTextures[0], "debug.png");
}
