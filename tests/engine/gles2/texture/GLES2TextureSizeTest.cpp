/*
 * Loads image files of chosen sizes and checks what becomes of them: scaled to the maximum side,
 * halved on low-end devices, handed to the batching atlas, or given a half-size companion. Images
 * are made in the game folder first and then loaded through the manager under the same name. For
 * the atlas test a recording sink is installed globally in place of a real atlas, and the fixture
 * takes it out again after each test.
 */
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include "engine/texture/BatchSubTexSink.h"

#include <vector>

using namespace ZEPH;

namespace
{
// Keeps every hand-over of batched pixels; the default downscaling rule.
class RecordingSink final : public BatchSubTexSink
{
public:
    bool isDownscaleLargeSubTex() const override { return true; }
    std::int32_t getSubTexHalfSize() const override { return 512; }
    std::int32_t getRegionSize() const override { return 256; }
    // Copies the bytes, so the test can inspect them once the load has returned. Returning true
    // reports the pixels as taken.
    bool setSubTexPixels(const String&, std::uint32_t, const std::uint8_t* pixels, std::size_t bytes) override
    {
        appends.emplace_back(pixels, pixels + bytes);
        return true;
    }

    // One entry per hand-over, in load order.
    std::vector<std::vector<std::uint8_t>> appends;
};

class GLES2TextureSize : public GLES2TextureTest
{
protected:
    void TearDown() override
    {
        // A test's sink is a local variable and is already gone when TearDown runs, so the global
        // pointer must be cleared before the base class starts its own teardown.
        BatchSubTexSink::install(nullptr);
        GLES2TextureTest::TearDown();
    }

    // Returns null both when the texture cannot be created and when its load fails. The batch
    // index is set before load(), which sends the pixels to the sink for the batched textures
    // below; the default of -1 leaves a texture unbatched.
    Texture* load(const std::string& name, std::uint32_t usage = 6, bool autoLod = false, std::int32_t batch = -1)
    {
        Texture* texture = manager().createTexture(String(name.c_str()), usage, Texture::LT_RESOURCE, autoLod, false);
        if (texture == nullptr)
            return nullptr;
        texture->setBatchIndex(batch);
        return texture->load() ? texture : nullptr;
    }
    // The colour type is forced, 6 for RGBA and 2 for RGB, so the file has an alpha channel
    // exactly when asked. A failed assertion here leaves only this helper; the calling test
    // carries on.
    void makeImage(const std::string& name, const std::string& size, bool alpha = false)
    {
        ASSERT_TRUE(convert("-size " + size + (alpha ? " xc:\"rgba(255,0,0,0.5)\" -define png:color-type=6 "
                                                      : " xc:red -define png:color-type=2 ") +
                            gamePath(name)));
    }
};
}

TEST_F(GLES2TextureSize, ALargeImageIsScaledToTheMaximumOnce)
{
    makeImage("large.png", "4096x1024");
    Texture* texture = load("large.png");
    ASSERT_NE(texture, nullptr);
    // Both sides shrink by the same factor: 4096 / 2048 = 2, so 1024 becomes 512.
    EXPECT_EQ(texture->getWidth(), 2048u);
    EXPECT_EQ(texture->getHeight(), 512u);
    EXPECT_EQ(countLogged("Image is too large! file: "), 1u);
    EXPECT_EQ(countLogged("size: 4096 * 1024. This image will be scaled to 2048"), 1u);
}

TEST_F(GLES2TextureSize, LowEndDevicesHalveLargeImages)
{
    settings().useHalfImageSize = true;
    settings().lowEndDevice = true;
    settings().lowEndDeviceHalfImageSizeThreshold = 1024;
    // With the threshold at 1024, an opaque 2048 x 2048 image is halved, and one with alpha only
    // when usage 0x20 is set. The 2048 x 1024 image keeps its size, so one side over the threshold
    // is not enough.
    struct Case
    {
        const char* size;
        bool alpha;
        std::uint32_t usage;
        std::uint32_t width;
        std::uint32_t height;
    } cases[] = {
        {"2048x2048", false, 6, 1024, 1024},
        {"2048x2048", true, 6, 2048, 2048},
        {"2048x2048", true, 6 | 0x20, 1024, 1024},
        {"2048x1024", false, 6, 2048, 1024},
    };
    int index = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(index);
        // A new file name per case, so the manager cannot hand back the texture of an earlier one.
        const std::string name = "half" + std::to_string(index++) + ".png";
        makeImage(name, test.size, test.alpha);
        Texture* texture = load(name, test.usage);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getWidth(), test.width);
        EXPECT_EQ(texture->getHeight(), test.height);
    }
}

TEST_F(GLES2TextureSize, BatchedTexturesGoToTheAtlasBorderedWhenTheyFillARegion)
{
    RecordingSink sink;
    BatchSubTexSink::install(&sink);
    ASSERT_TRUE(convert("-size 120x100 gradient:red-blue -depth 8 " + gamePath("small.png")));
    // Turned by 90 degrees, the 180 x 200 image becomes 200 x 180.
    ASSERT_TRUE(convert("-size 180x200 gradient:red-blue -rotate 90 -depth 8 " + gamePath("region.png")));
    GLCallCounter calls;
    Texture* small = load("small.png", 6, false, 1);
    Texture* region = load("region.png", 6, false, 2);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(region, nullptr);
    // The batched pixels went to the sink, so no GL texture was made, yet the textures report
    // themselves as created.
    EXPECT_EQ(calls.count("GenTextures"), 0);
    EXPECT_TRUE(small->isCreatedOnDevice());
    ASSERT_EQ(sink.appends.size(), 2u);
    // The small image arrives at its own size, without a border.
    EXPECT_EQ(sink.appends[0].size(), 120u * 100u * 4u);
    const std::vector<std::uint8_t>& bordered = sink.appends[1];
    // Four border pixels on each side: 200 + 8 = 208 wide and 180 + 8 = 188 high.
    const std::uint32_t borderedWidth = 208;
    ASSERT_EQ(bordered.size(), std::size_t(borderedWidth) * 188u * 4u);
    auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* at = bordered.data() + (std::size_t(y) * borderedWidth + x) * 4;
        return std::vector<std::uint8_t>(at, at + 4);
    };
    // The gradient runs along x after the rotation: the left and right edges differ.
    EXPECT_NE(pixel(4, 50), pixel(203, 50));
    for (std::uint32_t y = 0; y < 188; y += 7)
    {
        // The border repeats the nearest image pixel. The image fills rows 4 to 183, so row 0 is
        // compared with row 4, and row 7 with itself.
        const std::uint32_t source = std::min<std::uint32_t>(std::max<std::uint32_t>(y, 4), 183);
        for (std::uint32_t x = 0; x < 4; ++x)
        {
            EXPECT_EQ(pixel(x, y), pixel(4, source)) << x << "," << y;
            EXPECT_EQ(pixel(204 + x, y), pixel(203, source)) << x << "," << y;
        }
        EXPECT_EQ(pixel(100, y), pixel(100, source)) << y;
    }
    EXPECT_EQ(pixel(4, 4)[3], 255);
}

TEST_F(GLES2TextureSize, AutoLodMakesAHalfSizeCompanionAboveThirtyTwo)
{
    makeImage("narrow.png", "32x64");
    makeImage("square.png", "64x64");
    Texture* narrow = load("narrow.png", 6, true);
    ASSERT_NE(narrow, nullptr);
    // At 32 pixels wide the image is too narrow for a companion, and the request is cleared on the
    // texture itself.
    EXPECT_FALSE(narrow->isAutoLod());
    Texture* square = load("square.png", 6, true);
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->isAutoLod());
    Texture* companion = square->getAutoLodTexture();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->getName(), String("square.png(autoLod)"));
    EXPECT_EQ(companion->getWidth(), 32u);
    EXPECT_EQ(companion->getHeight(), 32u);
    // The companion is already on the device once the main texture's load returns.
    EXPECT_NE(companion->getDeviceName(), 0u);
    EXPECT_TRUE(companion->isImageProcessed());
}
