/*
 * Checks how Texture picks the file it reads, bounds its mipmap count and writes TGA files, all
 * without a graphics device. HostTexture takes the device's place: its pixels vector feeds
 * saveToTGA through readBackPixels, and prepareImpl is made public so that reading the file can be
 * tested alone. The TextureFiles fixture provides a folder tree, root paths and a resource
 * manager, and its read helper turns the loaded bytes into a string to compare. Warnings and
 * errors are checked by counting captured log lines.
 */
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace ZEPH;

namespace
{
// A texture without a device: loading keeps the file bytes; read-back gives fixed pixels.
class HostTexture : public Texture
{
public:
    using Texture::Texture;
    using Texture::prepareImpl;
    std::vector<std::uint8_t> pixels;

    bool readBackPixels(Buffer& out) override
    {
        // An empty vector stands for a read-back that fails; the last test uses it to see that
        // saveToTGA then answers false and leaves no file.
        if (pixels.empty())
            return false;
        out.allocateCopy(std::uint32_t(pixels.size()), pixels.data());
        return true;
    }

protected:
    bool loadImpl() override { return true; }
};

class TextureFiles : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }

    std::string read(HostTexture& texture)
    {
        // The marker differs from all the contents written by the tests, so a failed load shows up
        // as a plain mismatch.
        if (!texture.prepareImpl())
            return "<failed>";
        return std::string(reinterpret_cast<const char*>(texture.getFileData()), texture.getFileSize());
    }

    // Order matters: roots takes its paths from tree, and files is built after both and destroyed
    // before them.
    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"texturegame"};
};
}

TEST(Texture, BaseNameIsThePartBeforeAStarThatIsNotFirst)
{
    // The cut is at the first star, so a later star goes with the dropped part. Cutting at a
    // leading star would leave an empty name.
    EXPECT_EQ(Texture::baseNameOf("wall.png*2"), String("wall.png"));
    EXPECT_EQ(Texture::baseNameOf("wall.png*a*b"), String("wall.png"));
    EXPECT_EQ(Texture::baseNameOf("*wall.png"), String("*wall.png"));
    EXPECT_EQ(Texture::baseNameOf("wall.png"), String("wall.png"));
}

TEST(Texture, TheMipmapCountStaysWithinOneToSixteen)
{
    LogCapture::install();
    // The check is on the growth of this count: 20 is cut to 16 and warns once, while 0 is raised
    // to 1 and 16 is taken as it is, both without this warning.
    const std::size_t before = LogCapture::countContaining("Over the max support mipmaps");
    HostTexture texture("m", Texture::LT_MANUAL);
    texture.setMipmaps(0);
    EXPECT_EQ(texture.getMipmaps(), 1u);
    texture.setMipmaps(20);
    EXPECT_EQ(texture.getMipmaps(), 16u);
    texture.setMipmaps(16);
    EXPECT_EQ(texture.getMipmaps(), 16u);
    EXPECT_EQ(LogCapture::countContaining("Over the max support mipmaps"), before + 1);
}

TEST_F(TextureFiles, ReadsTheBaseNameThenTheDatCopy)
{
    tree.write("game/wall.png", "wall bytes");
    tree.write("game/only.png.dat", "dat bytes");
    // The star and what follows are dropped before the lookup, so this reads wall.png. There is no
    // only.png in the folder, so the second texture falls back to only.png.dat.
    HostTexture starred("wall.png*3", Texture::LT_RESOURCE);
    EXPECT_EQ(read(starred), "wall bytes");
    EXPECT_EQ(starred.getBaseName(), String("wall.png"));
    HostTexture dat("only.png", Texture::LT_RESOURCE);
    EXPECT_EQ(read(dat), "dat bytes");

    // A second read while the bytes are held warns and keeps them.
    const std::size_t before = LogCapture::countContaining("has been writed in mem");
    EXPECT_EQ(read(dat), "dat bytes");
    EXPECT_EQ(LogCapture::countContaining("has been writed in mem"), before + 1);
}

TEST_F(TextureFiles, AMissingFileFailsWithItsBaseName)
{
    HostTexture missing("nowhere.png*1", Texture::LT_RESOURCE);
    EXPECT_FALSE(missing.prepareImpl());
    EXPECT_EQ(LogCapture::countContaining("Texture[nowhere.png] load Into System Memory Failed !"), 1u);
    // An LT_OUTSIDE texture is given a full path here instead of a name under the game root.
    HostTexture outside((tree.path() + "/absent.png").c_str(), Texture::LT_OUTSIDE);
    EXPECT_FALSE(outside.prepareImpl());
    EXPECT_EQ(LogCapture::countContaining("FileSystemArchive error  code 2"), 1u);
}

TEST_F(TextureFiles, AnOriginFileKeepsItsSize)
{
    tree.write("game/big_origin_.png", "x");
    // Only the name, with its _origin_ part, asks for the size to be kept; the content is a single
    // byte.
    HostTexture texture("big_origin_.png", Texture::LT_RESOURCE);
    EXPECT_EQ(read(texture), "x");
    EXPECT_TRUE(texture.isKeepOriginalSize());
}

TEST(Texture, SaveToTgaWritesOnlyTheLastComponent)
{
    // Folders are dropped and .tga is added only when missing, so the file lands in the working
    // directory and some/dir need not exist.
    struct Case
    {
        const char* path;
        const char* written;
    } cases[] = {{"some/dir/shot", "shot.tga"}, {"kept.tga", "kept.tga"}, {"a/b.tga", "b.tga"}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.path);
        HostTexture texture("t", Texture::LT_MANUAL);
        texture.setSize(1, 1, 1);
        texture.pixels = {1, 2, 3, 4};
        ASSERT_TRUE(texture.saveToTGA(test.path));
        std::ifstream file(test.written, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        // An 18-byte TGA header and one 4-byte pixel make 22 bytes. TGA stores blue before red, so
        // the pixel 1, 2, 3, 4 is written as 3, 2, 1, 4.
        EXPECT_EQ(bytes.str().size(), 22u);
        EXPECT_EQ(bytes.str().substr(18), std::string("\x03\x02\x01\x04", 4));
        std::remove(test.written);
    }
    HostTexture empty("e", Texture::LT_MANUAL);
    EXPECT_FALSE(empty.saveToTGA("nothing"));
    EXPECT_FALSE(std::ifstream("nothing.tga").good());
}
