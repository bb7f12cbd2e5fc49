/*
 * Appends image files to a MeshBatchRenderer and checks where each lands in the big textures: its
 * rectangle, its page, and the texels after an upload. append() asks for a place by name, placed()
 * and pageOf() look it up again, and Update() works off the pending requests. The expected
 * positions follow a grid of regions 264 texels apart: a 256 texture takes a region with 4 texels
 * of border around it, while smaller ones share a region as cells without a border.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/texture/Texture.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// A renderer with mesh-part batching on over a GLES2 texture manager and a game folder; the
// test images are ImageMagick's.
class MeshBatchAtlas : public GLES2TextureTest
{
protected:
    void SetUp() override
    {
        // The base SetUp() has to run first, since m_pRoot is used right after it; batching is
        // switched on before the renderer is created.
        GLES2TextureTest::SetUp();
        m_pRoot->getRenderSettings().world().meshPartBatch = true;
        batches = std::make_unique<MeshBatchRenderer>();
        batches->initialize();
        ASSERT_TRUE(batches->initBatchType(BatchType::MeshPartOpaque));
        ASSERT_TRUE(batches->initBatchType(BatchType::MeshPartAlphaTest));
    }
    void TearDown() override
    {
        // The renderer goes while the base fixture it works over is still up.
        batches.reset();
        GLES2TextureTest::TearDown();
    }

    // A plain image of that size under the name, once per size and format (by the name's
    // extension, a PNG for ones ImageMagick does not write); further names are copies.
    void image(const std::string& name, const std::string& size)
    {
        const std::string extension = std::filesystem::path(name).extension() == ".tga" ? ".tga" : ".png";
        const std::string made = "made_" + size + extension;
        if (!std::filesystem::exists(gamePath(made)))
        {
            ASSERT_TRUE(convert("-size " + size + " xc:red " + gamePath(made)));
        }
        std::filesystem::create_directories(std::filesystem::path(gamePath(name)).parent_path());
        std::filesystem::copy_file(gamePath(made), gamePath(name), std::filesystem::copy_options::overwrite_existing);
    }
    bool append(const std::string& name, BatchType type = BatchType::MeshPartOpaque)
    {
        DynamicSubTex request;
        request.name = name.c_str();
        request.batchType = static_cast<std::int32_t>(type);
        request.formatTag = 19;
        return batches->appendSubTex(request);
    }
    SubTex placed(const std::string& name, BatchType type = BatchType::MeshPartOpaque)
    {
        // The name is first turned into an index and the index into a rectangle. A name that was
        // refused ends as an empty SubTex, which is how the tests recognise one that has no place.
        TextureBatchIndex index;
        batches->getTextureBatchIndex(index, type, name.c_str(), 0, 0);
        return batches->getSubTex(type, index, 0, 0);
    }
    std::int32_t pageOf(const std::string& name, BatchType type = BatchType::MeshPartOpaque)
    {
        return batches->findSubTex(name.c_str(), type, 0, 0);
    }
    // Fills kind 3 page by page with 256 x 256 textures, "fill<n>.png".
    void fillRegions(std::int32_t count, std::int32_t first = 0)
    {
        for (std::int32_t n = first; n < first + count; ++n)
        {
            const std::string name = "fill" + std::to_string(n) + ".png";
            image(name, "256x256");
            ASSERT_TRUE(append(name)) << n;
        }
    }

    std::unique_ptr<MeshBatchRenderer> batches;
};

TEST_F(MeshBatchAtlas, TexturesLandOnTheRegionGrid)
{
    struct Case
    {
        const char* name;
        const char* size;
        SubTex expected;
    };
    // Eight whole regions first: region 7 opens the second row, then a region of 128 cells.
    const Case cases[] = {
        {"r0.png", "256x256", {{0, 0}, {256, 256, 256, 256, 4, 4, 2048, 2048}}},
        {"r1.png", "256x256", {{0, 0}, {256, 256, 256, 256, 268, 4, 2048, 2048}}},
        {"r2.png", "512x512", {{0, 0}, {256, 256, 256, 256, 532, 4, 2048, 2048}}},
        {"r3.png", "1024x1024", {{0, 0}, {256, 256, 256, 256, 796, 4, 2048, 2048}}},
        {"r4.png", "256x200", {{0, 0}, {256, 200, 256, 200, 1060, 4, 2048, 2048}}},
        {"r5.png", "256x256", {{0, 0}, {256, 256, 256, 256, 1324, 4, 2048, 2048}}},
        {"r6.png", "256x256", {{0, 0}, {256, 256, 256, 256, 1588, 4, 2048, 2048}}},
        {"r7.png", "256x256", {{0, 0}, {256, 256, 256, 256, 4, 268, 2048, 2048}}},
        {"c0.png", "128x64", {{0, 0}, {128, 64, 128, 64, 264, 264, 2048, 2048}}},
        {"c1.png", "100x60", {{0, 0}, {100, 60, 100, 60, 392, 264, 2048, 2048}}},
        {"C.PNG", "64x64", {{0, 0}, {64, 64, 64, 64, 528, 264, 2048, 2048}}},
    };
    // Seven regions fit across 2048: 7 * 264 = 1848, and an eighth would end at 2112. So r6 is at
    // 4 + 6 * 264 = 1588 and r7 starts the second row at 4 + 264 = 268. The two textures with 128
    // cells share the region at 264, 264, the second one cell on at 264 + 128 = 392. C.PNG needs
    // 64 cells and opens the next region at 2 * 264 = 528.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        image(test.name, test.size);
        ASSERT_TRUE(append(test.name));
        // The 512 and 1024 images are recorded as 256 x 256, while r4 keeps its height of 200 and
        // still takes a whole region.
        EXPECT_EQ(placed(test.name), test.expected);
        EXPECT_EQ(pageOf(test.name), 0);
    }
    EXPECT_EQ(batches->getPendingCount(), std::size(cases));
}

TEST_F(MeshBatchAtlas, RefusedTexturesArePlacedNowhere)
{
    image("huge.png", "2048x2048");
    image("huge.tga", "2048x16");
    image("small.ktx", "32x32");
    // A PNG header whose width is 0.
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\0\0\0\0\x10", 24);
    // The header is built with an explicit length of 24 because it contains zero bytes, at which a
    // plain C string would end.
    writeGameFile("zero.png", header + std::string(16, '\0'));
    // huge.tga shows that one side of 2048 is enough for a refusal. small.ktx holds PNG data of an
    // acceptable size, so it is the extension that rules it out.
    for (const char* name : {"huge.png", "huge.tga", "small.ktx", "zero.png", "missing.png"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(append(name));
        EXPECT_EQ(pageOf(name), -1);
        EXPECT_EQ(placed(name), SubTex{});
    }
    EXPECT_EQ(batches->getPendingCount(), 0u);
}

TEST_F(MeshBatchAtlas, TgaSizesAreReadLittleEndian)
{
    image("wide.tga", "200x20");
    std::int32_t width = 0;
    std::int32_t height = 0;
    // 200 is stored as the bytes C8 00; read in the other order it would be 51200, and 20 would be
    // 5120.
    ASSERT_TRUE(MeshBatchRenderer::readTextureSize("wide.tga", width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 20);
}

TEST_F(MeshBatchAtlas, ANameIsPlacedOnceAndLookedUpByItsFileName)
{
    image("c.png", "32x32");
    ASSERT_TRUE(append("c.png"));
    // Appending a name that already has a place succeeds without adding a second request.
    ASSERT_TRUE(append("c.png"));
    EXPECT_EQ(batches->getPendingCount(), 1u);
    TextureBatchIndex index;
    batches->getTextureBatchIndex(index, BatchType::MeshPartOpaque, "a/b/c.png", 0, 0);
    EXPECT_EQ(index.index, 0);
    EXPECT_EQ(index.name, "c.png");
    // The next 32 texture takes the next cell of the same region.
    image("d.png", "32x32");
    ASSERT_TRUE(append("d.png"));
    EXPECT_EQ(placed("d.png").x, 32);
    EXPECT_EQ(pageOf("C.png"), -1);
    // A kind without run-time pages is only looked up.
    batches->getTextureBatchIndex(index, BatchType::None, "a/b/c.png", 0, 0);
    EXPECT_EQ(index.index, -1);
    EXPECT_EQ(index.name, "c.png");
}

TEST_F(MeshBatchAtlas, FullPagesOverflowToTheNextAndThenFail)
{
    // Seven rows of seven regions make 49 to a page, so fill0 to fill48 fill page 0 and fill49
    // opens page 1.
    fillRegions(49);
    EXPECT_EQ(pageOf("fill48.png"), 0);
    fillRegions(1, 49);
    EXPECT_EQ(pageOf("fill49.png"), 1);
    EXPECT_EQ(placed("fill49.png").x, 4);
    // These 97 textures, fill50 to fill146, complete three pages of 49, so the next request finds
    // no room.
    fillRegions(49 * 3 - 50, 50);
    image("last.png", "256x256");
    EXPECT_FALSE(append("last.png"));
    EXPECT_EQ(countLogged("[appendSubTex] Can't append at last !! last.png, width 256, height 256"), 1u);

    // The alpha-tested kind's one 1024 page holds 3 x 3 regions.
    for (std::int32_t n = 0; n < 9; ++n)
        EXPECT_TRUE(append("fill" + std::to_string(n) + ".png", BatchType::MeshPartAlphaTest)) << n;
    // Three regions fit across 1024, as 3 * 264 = 792 and a fourth would end at 1056. fill8 is the
    // last of the nine, at 4 + 2 * 264 = 532 both ways.
    const SubTex corner = placed("fill8.png", BatchType::MeshPartAlphaTest);
    EXPECT_EQ(corner.x, 532);
    EXPECT_EQ(corner.y, 532);
    EXPECT_EQ(corner.atlasWidth, 1024);
    EXPECT_FALSE(append("fill9.png", BatchType::MeshPartAlphaTest));
}

TEST_F(MeshBatchAtlas, UploadsWriteTheImagesAndTheirBordersIntoTheBigTexture)
{
    // A region-sized gradient (bordered by the loader) and a small square of one colour.
    ASSERT_TRUE(convert("-size 256x256 gradient:red-blue -depth 8 " + gamePath("grad.png")));
    ASSERT_TRUE(convert("-size 64x64 xc:lime -depth 8 " + gamePath("lime.png")));
    ASSERT_TRUE(append("grad.png"));
    ASSERT_TRUE(append("lime.png"));
    for (const char* name : {"grad.png", "lime.png"})
    {
        Texture* texture = manager().createTexture(name, 6, Texture::LT_RESOURCE, false, false);
        ASSERT_NE(texture, nullptr);
        // The kind is set before load(), and both textures are loaded before Update() uploads
        // them; the pending count then shows that neither was left waiting.
        texture->setBatchIndex(static_cast<std::int32_t>(BatchType::MeshPartOpaque));
        ASSERT_TRUE(texture->load());
    }
    ASSERT_TRUE(batches->Update(BatchType::MeshPartOpaque));
    EXPECT_EQ(batches->getPendingCount(), 0u);

    Texture* big = batches->getPages(BatchType::MeshPartOpaque)[0]->front()[0].bigTexture;
    ASSERT_NE(big, nullptr);
    const std::vector<std::uint8_t> pixels = readBack(*big);
    ASSERT_EQ(pixels.size(), 2048u * 2048u * 4u);
    auto at = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = pixels.data() + (std::size_t(y) * 2048 + x) * 4;
        return std::vector<std::uint8_t>(p, p + 4);
    };
    // White is what the big texture holds where nothing has been uploaded.
    const std::vector<std::uint8_t> white{255, 255, 255, 255};
    // The gradient runs from red at its top row to blue at its bottom one.
    EXPECT_GT(at(4, 4)[0], 200);
    EXPECT_GT(at(4, 259)[2], 200);
    // Its border repeats the edge texels; the region below it is untouched.
    EXPECT_EQ(at(0, 0), at(4, 4));
    // The image ends at 4 + 255 = 259, and 263 is the outermost of the 4 border texels after it,
    // so corners are repeated as well as edges.
    EXPECT_EQ(at(263, 0), at(259, 4));
    EXPECT_EQ(at(0, 263), at(4, 259));
    EXPECT_EQ(at(150, 1), at(150, 4));
    EXPECT_EQ(at(10, 264), white);
    // The lime square fills its cell of region 1 exactly.
    const std::vector<std::uint8_t> lime{0, 255, 0, 255};
    EXPECT_EQ(at(264, 0), lime);
    EXPECT_EQ(at(264 + 63, 63), lime);
    EXPECT_EQ(at(264 + 64, 0), white);
    EXPECT_EQ(at(264, 64), white);
}

TEST_F(MeshBatchAtlas, AShortPixelBufferIsRefusedAndForgotten)
{
    image("short.png", "64x64");
    ASSERT_TRUE(append("short.png"));
    // 64 * 63 * 4 = 16128 bytes, one row short of the 16384 that 64 x 64 needs. Handing the pixels
    // over still succeeds; the size is judged in Update(), which logs it and drops the request.
    const std::vector<std::uint8_t> pixels(64 * 63 * 4, 0);
    // The name is matched by its file part, here after a backslash. other.png was never appended,
    // so its pixels are turned down at once.
    EXPECT_TRUE(batches->setSubTexPixels("dir\\short.png", 0, pixels.data(), pixels.size()));
    EXPECT_FALSE(batches->setSubTexPixels("other.png", 0, pixels.data(), pixels.size()));
    ASSERT_TRUE(batches->Update(BatchType::MeshPartOpaque));
    EXPECT_EQ(batches->getPendingCount(), 0u);
    EXPECT_EQ(countLogged("short.png: 16128 bytes of pixels do not fill 64 x 64"), 1u);
    Texture* big = batches->getPages(BatchType::MeshPartOpaque)[0]->front()[0].bigTexture;
    const std::vector<std::uint8_t> back = readBack(*big);
    ASSERT_FALSE(back.empty());
    // The pixels offered were all 0, so 255 shows that they did not reach the cell at the origin.
    EXPECT_EQ(back[0], 255);
}
}
}
