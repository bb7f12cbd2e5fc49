/*
 * Checks where a memory atlas puts its images, by reading back sprites, cell flags and log counts
 * rather than pixels. A table of cases writes PNG files, adds them through a fresh register and
 * compares one probed sprite with its expected holder, rectangle and U range. Two more tests call
 * the atlas directly, for refused sizes and for the room check. The numbers rest on a 512 x 512
 * texture cut into 16-pixel cells, 32 x 32 of them, and on an overflowing image going to an atlas
 * named with an "@1" suffix.
 */
#include "client/textureatlas/MemTextureAtlas.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include <gtest/gtest.h>

namespace
{
// A run of equally sized images; a case lists several runs to change the size midway, which is
// what makes an atlas mixed.
struct Batch
{
    std::uint32_t width;
    std::uint32_t height;
    std::size_t count;
};

struct PlacementCase
{
    const char* label;
    std::vector<Batch> batches;
    std::size_t probe;          // the image looked at, counted over all batches
    const char* lookUp;         // the name it is found by; null: its own path
    const char* atlas;          // expected holder
    std::int32_t x, y, width, height;
    float leftU, rightU;
    bool mixed;
    std::size_t notSquareWarnings;
};

using QUADRON::MemTextureAtlas;
}

TEST_F(AtlasFixture, ImagesArePlacedOnTheCellGridAndSpillIntoNumberedAtlases)
{
    // U is x / 512: the second 16x16 spans 16 / 512 = 0.03125 to 32 / 512 = 0.0625. The grid holds
    // 32 * 32 = 1024 cells, so image 1025 opens "A@1" at its origin. A 48-pixel band takes 512 /
    // 48 = 10 images, which puts the eleventh at x 0, y 48. A 511-pixel image rounds up to 32
    // cells a side and leaves no cell for the 16x16 that follows.
    const PlacementCase cases[] = {
        {"four 16x16 in a row", {{16, 16, 4}}, 1, nullptr, "A", 16, 0, 16, 16, 0.03125f, 0.0625f, false, 0},
        {"the 1025th 16x16", {{16, 16, 1025}}, 1024, nullptr, "A@1", 0, 0, 16, 16, 0.0f, 0.03125f, false, 0},
        {"48x48: ten a band", {{48, 48, 11}}, 10, nullptr, "A", 0, 48, 48, 48, 0.0f, 0.09375f, false, 0},
        {"20x20 keeps its size", {{20, 20, 1}}, 0, nullptr, "A", 0, 0, 20, 20, 0.0f, 0.0390625f, false, 0},
        {"32x16 after 16x16", {{16, 16, 1}, {32, 16, 1}}, 1, nullptr, "A", 16, 0, 32, 16, 0.03125f, 0.09375f, true, 1},
        {"511x511 fills the grid", {{511, 511, 1}, {16, 16, 1}}, 1, nullptr, "A@1", 0, 0, 16, 16, 0.0f, 0.03125f,
         false, 0},
        {"511x511 itself", {{511, 511, 1}}, 0, nullptr, "A", 0, 0, 511, 511, 0.0f, 511.0f / 512.0f, false, 0},
        {"512x10 is used whole", {{512, 10, 1}}, 0, "A", "A", 0, 0, 512, 10, 0.0f, 1.0f, false, 0},
    };
    int round = 0;
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new register for each case, or the atlas "A" of the case before would still hold its
        // images and shift the expected places.
        m_pRegister = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::create();
        // Logged lines add up over the cases, so the check below compares the growth since this
        // point.
        const std::size_t warningsBefore = countLogged("TextureAtlasRegister find w != h ");
        std::vector<std::string> paths;
        for (const Batch& batch : c.batches)
        {
            // The number grows with each batch, not each case, so two batches of one case cannot
            // write the same file names.
            const std::string prefix = "r" + std::to_string(round++) + "_";
            const std::vector<std::string> batchPaths = writeImages(prefix, batch.width, batch.height, batch.count);
            paths.insert(paths.end(), batchPaths.begin(), batchPaths.end());
        }
        m_pRegister->addMemTextureAtlas("A", names(paths), false);

        QUADRON::TextureAtlas* atlas = nullptr;
        std::int32_t index = -1;
        // The last case finds its sprite by the atlas name "A", yet the sprite's own name is still
        // the image path.
        const ZEPH::String lookUp = c.lookUp != nullptr ? ZEPH::String(c.lookUp) : ZEPH::String(paths[c.probe].c_str());
        const QUADRON::AtlasSprite* sprite = m_pRegister->findSprite(lookUp, atlas, index);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(atlas->getName(), c.atlas);
        EXPECT_EQ(sprite->name, paths[c.probe].c_str());
        EXPECT_EQ(sprite->atlasTexturName, c.atlas);
        EXPECT_EQ(sprite->x, c.x);
        EXPECT_EQ(sprite->y, c.y);
        EXPECT_EQ(sprite->width, c.width);
        EXPECT_EQ(sprite->height, c.height);
        EXPECT_EQ(sprite->sourceWidth, c.width);
        EXPECT_FLOAT_EQ(sprite->getLeftU(), c.leftU);
        EXPECT_FLOAT_EQ(sprite->getRightU(), c.rightU);
        EXPECT_FLOAT_EQ(sprite->lerpU(0.5f), (c.leftU + c.rightU) / 2.0f);
        EXPECT_EQ(sprite->texture, atlas->getTexture());
        // Mixed mode belongs to memory atlases; a holder of another type skips this check.
        if (auto* memory = dynamic_cast<MemTextureAtlas*>(atlas))
        {
            EXPECT_EQ(memory->isMixed(), c.mixed);
        }
        EXPECT_EQ(countLogged("TextureAtlasRegister find w != h ") - warningsBefore, c.notSquareWarnings);
    }
}

TEST_F(AtlasFixture, SizesOutOfRangeAreRefusedWithStatus3)
{
    MemTextureAtlas* atlas = m_pRegister->getTextureAtlas<MemTextureAtlas>("A", true);
    ASSERT_NE(atlas, nullptr);
    // One image below the range and one a single pixel past the 512 width; both must fail before
    // anything is placed.
    const auto empty = memoryImage(0, 0, ZEPH::PF_RGBA8_UNORM, {});
    const auto wide = memoryImage(513, 16, ZEPH::PF_RGBA8_UNORM, std::vector<std::uint8_t>(513 * 16 * 4));
    for (const ZEPH::Image* image : {empty.get(), wide.get()})
    {
        SCOPED_TRACE(image->getWidth());
        const std::size_t before = countLogged("TextureAtlasRegister resolution error");
        EXPECT_FALSE(atlas->addImage("bad", *image, false));
        EXPECT_EQ(atlas->getStatus(), MemTextureAtlas::StatusBadSize);
        EXPECT_EQ(countLogged("TextureAtlasRegister resolution error") - before, 1u);
        EXPECT_EQ(atlas->getSpriteCount(), 0);
    }
    // A refused image must not spill into a numbered atlas either, so the register still holds
    // just "A".
    EXPECT_EQ(m_pRegister->getAtlasCount(), 1u);
    // The refused images left the atlas empty: the next image starts uniform mode at cell 0.
    const auto small = memoryImage(16, 16, ZEPH::PF_RGBA8_UNORM, std::vector<std::uint8_t>(16 * 16 * 4));
    EXPECT_TRUE(atlas->addImage("small", *small, false));
    EXPECT_EQ(atlas->getSprite("small")->x, 0);
    EXPECT_FALSE(atlas->isMixed());
}

TEST_F(AtlasFixture, TheRoomCheckFollowsTheModeOfTheAtlas)
{
    MemTextureAtlas* atlas = m_pRegister->getTextureAtlas<MemTextureAtlas>("A", true);
    // With no image placed yet the answer is yes even for sizes and counts that could not fit.
    EXPECT_TRUE(atlas->hasRoom(600, 600, 5000));
    // 256 pixels are 16 cells, so the image takes 16 * 16 = 256 of the 1024 cells and 768 stay
    // free for the counts below.
    const auto unit = memoryImage(256, 256, ZEPH::PF_RGBA8_UNORM, std::vector<std::uint8_t>(256 * 256 * 4));
    ASSERT_TRUE(atlas->addImage("first", *unit, false));
    // Uniform: the 256 x 256 unit leaves room for three more.
    EXPECT_TRUE(atlas->hasRoom(256, 256, 3));
    EXPECT_FALSE(atlas->hasRoom(256, 256, 4));
    // Another size is checked by the free-cell search and marks nothing.
    EXPECT_TRUE(atlas->hasRoom(16, 16, 768));
    EXPECT_FALSE(atlas->hasRoom(16, 16, 769));
    // Cells are numbered row * 32 + column: 16 is the first cell right of the image, 15 * 32 + 15
    // its last one.
    EXPECT_FALSE(atlas->isCellUsed(16));
    EXPECT_TRUE(atlas->isCellUsed(15 * 32 + 15));
    // The register asks the same question: three more units stay in "A", a fourth request moves on
    // to "A@1".
    EXPECT_EQ(m_pRegister->getTextureAtlas("A", 256, 256, 3), atlas);
    EXPECT_EQ(m_pRegister->getTextureAtlas("A", 256, 256, 4)->getName(), "A@1");
}
