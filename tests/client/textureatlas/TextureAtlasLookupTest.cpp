/*
 * Checks how the atlas register finds, adds and replaces sprites across its two kinds of atlas:
 * those that pack many images and those that hold a single file. The tests write small images to
 * the game folder, add them under atlas names and look them up by sprite name, folder path, alias
 * or atlas name. Several of them count atlases and sprites, because an unwanted duplicate would
 * otherwise go unnoticed. The last test works out texture coordinates for a texture without a
 * size.
 */
#include "client/textureatlas/MemTextureAtlas.h"
#include "client/textureatlas/SingleFileTextureAtlas.h"
#include "engine/log/ErrorReport.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/texture/Texture.h"
#include "tests/client/textureatlas/AtlasFixture.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace
{
// Records the names asked for; starts nothing.
class RecordingDownloads : public ZEPH::ResourceDownloadManager
{
public:
    // Installs itself as the current download manager, so that requests for missing images land
    // here. It has to exist before the register is asked to add anything, and it clears the
    // pointer again when it goes.
    RecordingDownloads() { s_pInstance = this; }
    ~RecordingDownloads() override { s_pInstance = nullptr; }
    // Answers false, meaning that no download was started, so the test needs no server.
    bool tryDownloadResource(const ZEPH::String& name, ZEPH::ResourceDownload*) override
    {
        asked.insert(name.c_str());
        return false;
    }
    std::set<std::string> asked;
};

using QUADRON::MemTextureAtlas;
}

// The last argument of addMemTextureAtlas decides about duplicates. When true, an image held by
// any atlas is skipped, and B is not even created. When false, B gets a copy of its own, but
// adding to A again still leaves one sprite there.
TEST_F(AtlasFixture, CheckIsExsitSkipsImagesAnyAtlasHolds)
{
    writeImage("a.png", "rgba", 16, 16, pattern(16, 16, 4, 1));
    m_pRegister->addMemTextureAtlas("A", "a.png", true);
    m_pRegister->addMemTextureAtlas("B", "a.png", true);
    EXPECT_EQ(m_pRegister->getAtlasCount(), 1u);
    m_pRegister->addMemTextureAtlas("A", "a.png", false);
    EXPECT_EQ(m_pRegister->getAtlasByIndex(0)->getSpriteCount(), 1);
    m_pRegister->addMemTextureAtlas("B", "a.png", false);
    ASSERT_EQ(m_pRegister->getAtlasCount(), 2u);
    EXPECT_EQ(m_pRegister->getAtlasByIndex(1)->getSpriteCount(), 1);
    // Register order decides which holder answers.
    QUADRON::TextureAtlas* holder = nullptr;
    std::int32_t index = -1;
    // This overload also reports the atlas that holds the sprite and its index there, through the
    // two reference arguments.
    ASSERT_NE(m_pRegister->findSprite("a.png", holder, index), nullptr);
    EXPECT_EQ(holder->getName(), "A");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(m_pRegister->findTextureByName("B"), m_pRegister->getAtlasByIndex(1)->getTexture());
    EXPECT_EQ(m_pRegister->findTextureByName("C"), nullptr);
}

TEST_F(AtlasFixture, AFolderAddsItsFilesByBareNameFoundAlsoUnderAFolderPart)
{
    RecordingDownloads downloads;
    writeImage("grass.png", "rgba", 16, 16, pattern(16, 16, 4, 2));
    // Four kinds of entry are put in the folder: a good image, an empty file, a hidden file and
    // one in a subfolder. Only the empty one may be asked for as a download, which shows that the
    // hidden and the nested file are passed over.
    writeGameFile("empty.png", "");
    writeGameFile(".hidden.png", "x");
    writeGameFile("sub/inner.png", "x");
    m_pRegister->addMemTextureFolder("F", gamePath("").c_str());
    // This folder doesn't exist, yet an atlas named Empty must be there afterwards.
    m_pRegister->addMemTextureFolder("Empty", (gamePath("") + "sub/none").c_str());

    EXPECT_NE(m_pRegister->getTextureAtlas<MemTextureAtlas>("Empty", false), nullptr);
    EXPECT_EQ(downloads.asked, (std::set<std::string>{"empty.png"}));
    // No such path exists: the sprite is found because the search falls back to the part after the
    // last slash or backslash.
    const QUADRON::AtlasSprite* grass = m_pRegister->findSprite("Textures/grass.png");
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->name, "grass.png");
    EXPECT_EQ(m_pRegister->findSprite("Textures\\grass.png"), grass);
    // A listed alias leads to its own file name.
    m_pFiles->loadResourcesMD5("Other/lawn.png=Cache/grass.png\r\n", true);
    // The list turns Other/lawn.png into Cache/grass.png, whose bare name grass.png is the sprite
    // added above.
    EXPECT_EQ(m_pRegister->findSprite("Other/lawn.png"), grass);
    EXPECT_EQ(m_pRegister->findSprite("Textures/stone.png"), nullptr);
}

TEST_F(AtlasFixture, ANameHeldByASingleFileAtlasMovesTheSearchOn)
{
    writeImage("big.png", "rgba", 600, 20, pattern(600, 20, 4, 5));
    m_pRegister->addSingleFileTextureAtlas("Block", "big.png", false);
    const std::size_t before = countLogged("TextureAtlasRegister: same name can't be used on diff atlas");
    // The name belongs to an atlas of the other kind, so the register tries the next name,
    // Block@1, and logs the clash once.
    MemTextureAtlas* atlas = m_pRegister->getTextureAtlas("Block", 16, 16, 1);
    EXPECT_EQ(atlas->getName(), "Block@1");
    EXPECT_EQ(countLogged("TextureAtlasRegister: same name can't be used on diff atlas") - before, 1u);
    // Asking for Block as a packing atlas gives null and not the single-file atlas under a wrong
    // type.
    EXPECT_EQ(m_pRegister->getTextureAtlas<MemTextureAtlas>("Block", true), nullptr);
    // The single-file sprite is indexed under the atlas name and covers the texture.
    const QUADRON::AtlasSprite* whole = m_pRegister->findSprite("Block");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->name, "big.png");
    EXPECT_EQ(whole->width, 600);
    // The sprite is as wide as its texture, so its right edge is 600 / 600 = 1.
    EXPECT_FLOAT_EQ(whole->getRightU(), 1.0f);
    EXPECT_FLOAT_EQ(whole->getBottomV(), 1.0f);
}

TEST_F(AtlasFixture, ATextureNoAtlasHoldsIsRegisteredAsAnAtlasOfItsOwnFileOnce)
{
    writeImage("pic.png", "rgba", 8, 8, pattern(8, 8, 4, 2));
    ZEPH::Texture* picture = m_pRegister->findOrAddSingleFileTexture("pic.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getName(), "pic.png");
    ASSERT_EQ(m_pRegister->getAtlasCount(), 1u);
    EXPECT_EQ(m_pRegister->getAtlasByIndex(0)->getName(), "pic.png");
    // The same pointer comes back, so the file is not loaded into a second texture.
    EXPECT_EQ(m_pRegister->findOrAddSingleFileTexture("pic.png"), picture);
    EXPECT_EQ(m_pRegister->getAtlasCount(), 1u) << "found the second time, not registered again";
}

TEST_F(AtlasFixture, ReplacingGivesAHeldSpriteNewCellsAndRefusesUnknownNames)
{
    writeImage("a.png", "rgba", 16, 16, pattern(16, 16, 4, 1));
    // Replacing needs a sprite that is already held. For an unknown name it returns false and
    // creates no atlas.
    EXPECT_FALSE(m_pRegister->replaceMemTextureAtlas("A", "a.png"));
    EXPECT_EQ(m_pRegister->getAtlasCount(), 0u);
    m_pRegister->addMemTextureAtlas("A", "a.png", true);
    EXPECT_TRUE(m_pRegister->replaceMemTextureAtlas("A", "a.png"));
    auto* atlas = m_pRegister->getTextureAtlas<MemTextureAtlas>("A", false);
    ASSERT_EQ(atlas->getSpriteCount(), 1);
    // The first copy lay at x 0 and is 16 pixels wide, so its replacement starts at 16. The old
    // cells stay marked as used and are not handed out again.
    EXPECT_EQ(atlas->getSprite("a.png")->x, 16);
    EXPECT_TRUE(atlas->isCellUsed(0));

    writeImage("large.png", "rgba", 520, 8, pattern(520, 8, 4, 1));
    m_pRegister->addMemTextureAtlas("L", "large.png", true);
    // Adding under a name that is taken changes nothing: L still answers with large.png. Only the
    // replace call below swaps the image, and the atlas keeps its place at index 1 in the
    // register.
    m_pRegister->addSingleFileTextureAtlas("L", "a.png", false);
    EXPECT_EQ(m_pRegister->findSprite("L")->name, "large.png");
    QUADRON::TextureAtlas* replaced = m_pRegister->replaceSingleFileTextureAtlas("L", "a.png");
    ASSERT_EQ(m_pRegister->getAtlasCount(), 2u);
    EXPECT_EQ(m_pRegister->getAtlasByIndex(1), replaced);
    EXPECT_EQ(m_pRegister->findSprite("L")->name, "a.png");
}

TEST_F(AtlasFixture, AZeroSizeTextureIsReportedAndCountsAsOnePixel)
{
    // Only the first report of a process reaches the handler: the sprite is worked out in a
    // process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports its own failed checks through its exit code, as they would not
    // reach the parent otherwise. With the size counted as 1, pixel positions become the
    // coordinates: left is 2 / 1 = 2, right is (2 + 3) / 1 = 5 and bottom is 4 / 1 = 4. A quarter
    // of the way from top 0 to bottom 4 is then 1.
    EXPECT_EXIT(
        {
            std::string reported;
            ZEPH::setErrorReportHandler(
                [&](const char* text, const char*, std::int32_t, const char*) { reported = text; });
            ZEPH::Texture empty(ZEPH::Texture::TT_2D, ZEPH::PF_RGBA8_UNORM, 0, 0, 0, 1, 1);
            QUADRON::AtlasSprite sprite;
            sprite.name = "n";
            sprite.atlasTexturName = "atlas";
            sprite.x = 2;
            sprite.width = 3;
            sprite.height = 4;
            sprite.texture = &empty;
            sprite.caculate();
            ZEPH::setErrorReportHandler(nullptr);
            const std::string text = "ENGINE_EXCEPTION----------------\n\tAtlasSprite::caculate()\n\tinvalid texture, "
                                     "texWidth:0, texHeight:0, name:n, nameSpace:, atlasTexturName:atlas";
            EXPECT_EQ(reported, text);
            EXPECT_EQ(countLogged(text), 1u);
            EXPECT_FLOAT_EQ(sprite.getLeftU(), 2.0f);
            EXPECT_FLOAT_EQ(sprite.getRightU(), 5.0f);
            EXPECT_FLOAT_EQ(sprite.getBottomV(), 4.0f);
            EXPECT_FLOAT_EQ(sprite.lerpV(0.25f), 1.0f);
            std::fflush(stdout);
            // Ends the child at once: the fixture's renderer would otherwise meet the leak check.
            ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
