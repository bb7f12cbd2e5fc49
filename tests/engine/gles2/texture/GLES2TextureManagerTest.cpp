/*
 * Runs the texture manager and the renderer against a live GL context and checks what they make by
 * name lookups, reference counts, log lines, counted GL calls and pixels read back through frame
 * buffers. Pixels go in as memory buffers or as small image files written to the game folder, and
 * come out as textures that the manager finds again by name. Because a known name gives back the
 * existing texture, a test that wants a new one must ask under a new name. The tests take the
 * manager, renderer, settings and file tree from the fixture, while the GL call counters and frame
 * buffers belong to the test that makes them.
 */
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include "engine/image/Image.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/DepthStencilTexture.h"
#include "engine/texture/bindings/TextureManagerScriptClass.h"

#include <lua.hpp>

#include <GLES3/gl3.h>

using namespace ZEPH;

namespace
{
using GLES2TextureManagerTest = GLES2TextureTest;

// A buffer of width x height RGBA8 pixels of one byte value.
struct SolidPixels : Buffer
{
    // The buffer is sized in bytes, four to a pixel, so 4 x 4 gives 64 bytes.
    SolidPixels(std::uint32_t width, std::uint32_t height, std::uint8_t value) : Buffer(width * height * 4)
    {
        std::fill(getData(), getData() + getSize(), value);
    }
};

// Repeats one pixel width x height times with no padding between rows. The channel count is simply
// the length of the pixel passed in, so it has to match the layout named to the image writer.
std::vector<std::uint8_t> solidImage(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixel)
{
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    return pixels;
}
}

TEST_F(GLES2TextureManagerTest, CreateManualClampsTheMipmapCount)
{
    struct Case
    {
        // A request of 0 is raised to 1 level and a request of 20 is cut to 16.
        std::uint32_t asked;
        std::uint32_t made;
    } cases[] = {{0, 1}, {20, 16}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.asked);
        SolidPixels pixels(4, 4, 7);
        // Each case needs its own name: under a shared one the second call would return the first
        // texture, with its mipmap count, and the clamp would go untested.
        const String name(("mips" + std::to_string(test.asked)).c_str());
        Texture* texture = manager().createManual(name, 1, PF_RGBA8_UNORM, 6, 4, 4, 1, test.asked, pixels, true);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getMipmaps(), test.made);
    }
    // Only the request for 20 logs this line; raising 0 to 1 is silent.
    EXPECT_EQ(countLogged("Over the max support mipmaps, using the max mipmaps num."), 1u);
}

TEST_F(GLES2TextureManagerTest, AnExistingTextureIsReturnedUnchanged)
{
    SolidPixels pixels(4, 4, 9);
    Texture* first = manager().createManual("same", 1, PF_RGBA8_UNORM, 6, 4, 4, 1, 1, pixels, true);
    ASSERT_NE(first, nullptr);
    const std::uint32_t name = first->getDeviceName();
    // Size, format and content all differ from the first request, so if the second call remade or
    // altered the texture, one of the checks below would see it.
    SolidPixels other(8, 8, 1);
    // Constructed after the first texture is made, so that texture's own upload stays out of the
    // count.
    GLCallCounter calls;
    Texture* second = manager().createManual("same", 1, PF_A8_UNORM, 6, 8, 8, 1, 1, other, true);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getWidth(), 4u);
    EXPECT_EQ(second->getFormat(), PF_RGBA8_UNORM);
    EXPECT_EQ(second->getDeviceName(), name);
    EXPECT_EQ(calls.count("TexImage2D"), 0);
}

TEST_F(GLES2TextureManagerTest, TheDefaultTexturesAreTransparentBlackAndWhite)
{
    ASSERT_NE(TextureManager::defaultBlackTexture(), nullptr);
    ASSERT_NE(TextureManager::defaultWhiteTexture(), nullptr);
    EXPECT_EQ(TextureManager::defaultBlackTexture()->getName(), String("DefaultBlack4x4"));
    EXPECT_EQ(TextureManager::defaultWhiteTexture()->getName(), String("DefaultWhite4x4"));
    // 64 bytes are 4 x 4 pixels of four channels. The black one has zero alpha as well, so it is
    // transparent, not opaque black.
    EXPECT_EQ(readBack(*TextureManager::defaultBlackTexture()), std::vector<std::uint8_t>(64, 0x00));
    EXPECT_EQ(readBack(*TextureManager::defaultWhiteTexture()), std::vector<std::uint8_t>(64, 0xFF));
}

TEST_F(GLES2TextureManagerTest, ImageWidthAndHeight)
{
    ASSERT_TRUE(convert("-size 256x128 xc:red " + gamePath("wide.png")));
    EXPECT_EQ(getImageWidthAndHeight("wide.png"), std::make_pair(256, 128));
    // Asking for the size must not leave a texture registered under the file's name.
    EXPECT_EQ(manager().getByName("wide.png"), nullptr);
    // A file that cannot be found answers -1 for both sides rather than 0.
    EXPECT_EQ(getImageWidthAndHeight("missing.png"), std::make_pair(-1, -1));
}

TEST_F(GLES2TextureManagerTest, ArrayTexturesNeedGles3)
{
    Texture* array = manager().createTexture2DArray("layers", PF_RGBA8_UNORM, 6, 4, 4, 3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getType(), Texture::TT_2D_ARRAY);
    EXPECT_EQ(array->getDepth(), 3u);
    // One layer only: 4 x 4 pixels of 4 bytes. The array's three layers are updated one at a time.
    std::vector<std::uint8_t> layer(4 * 4 * 4, 0x40);
    PixelBox rect(4, 4, 1, PF_RGBA8_UNORM);
    EXPECT_TRUE(array->updateArrayLayer(1, 0, rect, layer.data()));

    // Only the setting changes; the GL context and the array made above remain. The refusals below
    // therefore come from the version check, which covers updates to an existing array as well as
    // the making of a new one.
    settings().glesVersion = 2;
    EXPECT_EQ(manager().createTexture2DArray("layers2", PF_RGBA8_UNORM, 6, 4, 4, 3), nullptr);
    EXPECT_FALSE(array->updateArrayLayer(1, 0, rect, layer.data()));
    EXPECT_FALSE(array->updateArrayLayerAs(1, 0, rect, PF_RGBA8_UNORM, layer.data()));
}

// The pixel at (0, 0) of one level of one layer of the array, read through a frame buffer.
std::vector<std::uint8_t> arrayTexel(const Texture& array, GLint level, GLint layer)
{
    // The array is attached one layer and level at a time, since glReadPixels reads from a frame
    // buffer and not from a texture. Frame buffer 0 is left bound afterwards, whatever was bound
    // before the call.
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, array.getDeviceName(), level, layer);
    // Starts as zeros, so a read that GL rejects returns zeros, which match neither 0x40 nor 0xC0
    // in the checks that use this.
    std::vector<std::uint8_t> texel(4, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    return texel;
}

// A colour array holds its whole mip chain, each layer's smaller levels built from that layer
// alone, so the block queues' mipmapped sampler reads an array in GL ES 3 as it reads the atlas
// in GL ES 2; the array stays complete at the levels it holds and is read no finer than the
// sampler's level limit.
TEST_F(GLES2TextureManagerTest, AColourArrayHoldsEachLayersMipChainUnderAMipmappedSampler)
{
    // A 4 x 4 layer has levels of 4, 2 and 1 texels a side, so the last level is number 2.
    Texture* array = manager().createTexture2DArray("sampled layers", PF_RGBA8_UNORM, 0, 4, 4, 3);
    ASSERT_NE(array, nullptr);
    // Layer 1 a checker of 0x00 and 0x80 (averaging to 0x40), layer 2 solid 0xC0.
    std::vector<std::uint8_t> checker;
    // Adding the row number shifts the pattern by one pixel on each row: pixel 0 gives 0 and is
    // 0x00, pixel 4 gives 4 + 1 = 5 and is 0x80. Every 2 x 2 block then holds two of each, and (0
    // + 0x80 + 0x80 + 0) / 4 = 0x40.
    for (int pixel = 0; pixel < 16; ++pixel)
        checker.insert(checker.end(), 4, std::uint8_t((pixel + pixel / 4) % 2 == 0 ? 0x00 : 0x80));
    // A different value from layer 1's average, so a level that mixed neighbouring layers would
    // show in either layer.
    const std::vector<std::uint8_t> solid(4 * 4 * 4, 0xC0);
    ASSERT_TRUE(array->updateArrayLayer(1, 0, PixelBox(4, 4, 1, PF_RGBA8_UNORM), checker.data()));
    ASSERT_TRUE(array->updateArrayLayer(2, 0, PixelBox(4, 4, 1, PF_RGBA8_UNORM), solid.data()));
    SamplerState::SamplerDesc desc;
    desc.mipFilter = SamplerState::FO_LINEAR;
    // Lower than the last level, 2, on purpose: the checks can then tell the sampler's limit,
    // which goes to the max LOD, from the extent of the chain, which goes to the max level.
    desc.maxLOD = 1;
    array->setSamplerState(m_pRenderer->createSamplerState(desc), 0);
    // The parameter queries answer for the texture bound to this target, so the binding has to
    // last until the final query.
    glBindTexture(GL_TEXTURE_2D_ARRAY, array->getDeviceName());
    // Begins at a value the check does not accept, so a query that wrote nothing would fail the
    // test.
    GLint maxLevel = -1;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    GLfloat maxLod = -1.0f;
    glGetTexParameterfv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LOD, &maxLod);
    EXPECT_EQ(maxLod, 1.0f);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, &minFilter);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    EXPECT_EQ(maxLevel, 2);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    for (GLint level : {1, 2})
    {
        EXPECT_EQ(arrayTexel(*array, level, 1), std::vector<std::uint8_t>(4, 0x40)) << "level " << level;
        EXPECT_EQ(arrayTexel(*array, level, 2), std::vector<std::uint8_t>(4, 0xC0)) << "level " << level;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLES2TextureManagerTest, CubeFacesLandInTheDeviceOrder)
{
    // The order matters: suffix number n must land on the GL face POSITIVE_X + n, that is +X, -X,
    // +Y, -Y, +Z, -Z.
    const char* const suffixes[] = {"_right", "_left", "_top", "_bottom", "_back", "_front"};
    // Each face gets its own colour, so a swapped pair shows. Face 3, for example, is red 120 and
    // green 255 - 120 = 135; the largest red is 5 * 40 = 200, which still fits a byte.
    for (int face = 0; face < 6; ++face)
        writeImage(std::string("sky") + suffixes[face] + ".png", "rgba", 2, 2,
                   solidImage(2, 2, {std::uint8_t(face * 40), std::uint8_t(255 - face * 40), 17, 255}));
    Texture* cube = manager().createCubeTexture("sky", 6);
    ASSERT_NE(cube, nullptr);
    // The cube is registered under its six file names joined in face order and closed by "@@", not
    // under the base name.
    EXPECT_EQ(cube->getName(), String("sky_right.pngsky_left.pngsky_top.pngsky_bottom.pngsky_back.pngsky_front.png@@"));
    ASSERT_TRUE(cube->isDeviceReady());
    ASSERT_TRUE(cube->isLoaded());
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // The six cube face constants are consecutive in GL, so adding the index walks through
        // them.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                               cube->getDeviceName(), 0);
        // Stops here if the face cannot be attached, since reading an incomplete frame buffer is a
        // GL error and would leave the pixel at zero.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        std::uint8_t pixel[4] = {};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], face * 40);
        EXPECT_EQ(pixel[1], 255 - face * 40);
        EXPECT_EQ(pixel[2], 17);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
}

TEST_F(GLES2TextureManagerTest, OneCubePerBaseNameReleasedWithItsLastReference)
{
    Texture* first = manager().createCubeTexture("stars", 6);
    Texture* second = manager().createCubeTexture("stars", 6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Both calls return the same object, and each one counts as a reference that has to be
    // released.
    EXPECT_EQ(first->getRefCount(), 2);
    const String name = TextureManager::cubeName(TextureManager::cubeFaceNames("stars"));
    // A list holding just the base name is accepted too. With two references held, this release
    // must leave the cube registered.
    manager().releaseCubeTexture({"stars"});
    EXPECT_EQ(manager().getByName(name), first);
    manager().releaseResource(first, true);
    // The six face names find the same cube.
    manager().releaseCubeTexture(TextureManager::cubeFaceNames("stars"));
    EXPECT_EQ(manager().getByName(name), nullptr);
}

TEST_F(GLES2TextureManagerTest, ACubeFromOneFileNeverLoads)
{
    // The manager adds ".png" to the name and returns a cube object, but nothing is loaded, so its
    // GL name stays 0. A non-null result alone does not mean the cube can be drawn.
    Texture* cube = manager().createCubeTextureFromFile("single", 6);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getName(), String("single.png"));
    EXPECT_EQ(cube->getType(), Texture::TT_CUBE);
    EXPECT_FALSE(cube->isLoaded());
    EXPECT_EQ(cube->getDeviceName(), 0u);
}

TEST_F(GLES2TextureManagerTest, DestroyTextureDeletesOnTheLastReference)
{
    SolidPixels pixels(4, 4, 3);
    Texture* texture = manager().createManual("gone", 1, PF_RGBA8_UNORM, 6, 4, 4, 1, 1, pixels, true);
    ASSERT_NE(texture, nullptr);
    // Raises the count to two, so the first destroy below only drops a reference and the texture
    // can still be found. It returns true all the same.
    texture->addRef();
    EXPECT_TRUE(manager().destroyTexture(texture));
    EXPECT_EQ(manager().getByName("gone"), texture);
    // Covers the second destroy alone, which must delete the GL texture exactly once.
    GLCallCounter calls;
    EXPECT_TRUE(manager().destroyTexture(texture));
    EXPECT_EQ(manager().getByName("gone"), nullptr);
    EXPECT_EQ(calls.count("DeleteTextures"), 1);
    EXPECT_FALSE(manager().destroyTexture(nullptr));
}

TEST_F(GLES2TextureManagerTest, TheRendererMakesTexturesFromPixelsAndImages)
{
    // An empty buffer is enough for a depth texture, which is made on the device without starting
    // pixels.
    Buffer none;
    // The renderer's textures are owned by the caller, hence the unique_ptr; those from the
    // manager are released through the manager instead.
    std::unique_ptr<Texture> depth(m_pRenderer->createTexture2D(PF_D24_UNORM_S8_UINT, 12, 8, 8, 0, none));
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(depth->isCreatedOnDevice());
    EXPECT_EQ(depth->getType(), Texture::TT_2D);
    EXPECT_EQ(depth->getDepth(), 1u);

    const std::uint8_t bgra[4] = {1, 2, 3, 4};
    Image image(bgra, 1, 1, 1, PF_BGRA8_UNORM);
    EXPECT_EQ(m_pRenderer->createTextureFromImage(&image, 6), nullptr); // one pixel high
    // Two BGRA pixels, one above the other, which is the smallest change from the refused 1 x 1
    // image.
    std::vector<std::uint8_t> twoRows = {1, 2, 3, 4, 5, 6, 7, 8};
    Image tall(twoRows.data(), 1, 2, 1, PF_BGRA8_UNORM);
    std::unique_ptr<Texture> texture(m_pRenderer->createTextureFromImage(&tall, 6));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getFormat(), PF_RGBA8_UNORM);
    // Decoded images are blue first: the texture swaps them into red first.
    EXPECT_EQ(readBack(*texture), (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST_F(GLES2TextureManagerTest, ScriptsCreateTexturesAndAskImageSizesOnlyInsideTheResourceFolders)
{
    ASSERT_TRUE(convert("-size 256x128 xc:red " + gamePath("script.png")));
    // An image beside the game folder, which every texture would read: the file resource
    // manager opens an absolute path as it is, whatever the load type.
    m_tree.write("elsewhere/placeholder", "");
    const std::string outside = m_tree.path() + "/elsewhere/private.png";
    ASSERT_TRUE(convert("-size 64x32 xc:blue " + outside));
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, "Vector2 = {}"), LUA_OK);
    openTextureManagerScriptClass(L);
    // An absolute path inside the game folder is accepted, so the refusals below turn on where the
    // path leads and not on its being absolute.
    const std::string inside = gamePath("script.png");
    // The script gathers five refusals: the outside file under load types 0, 1 and 2, a system
    // path, and a relative path that climbs out with "..". It returns everything as one string, so
    // a single comparison covers both accepted textures, the refusals and both size queries.
    const std::string script = R"(
        local manager = TextureManager.Instance()
        local size = TextureManager.getImageWidthAndHeight('script.png')
        local texture = manager:createTexture('script.png', 6, 0, false, false)
        local plain = manager:createTexture(')" + inside + R"(', 6, 2, false, false)
        local refused = {}
        for _, loadType in ipairs({0, 1, 2}) do
            refused[#refused + 1] = tostring(manager:createTexture(')" + outside + R"(', 6, loadType, false, false))
        end
        refused[#refused + 1] = tostring(manager:createTexture('/etc/passwd', 6, 2, false, false))
        refused[#refused + 1] = tostring(manager:createTexture('../elsewhere/private.png', 6, 0, false, false))
        local hidden = TextureManager.getImageWidthAndHeight(')" + outside + R"(')
        return string.format('%d %d %s %s %s %d %d', size.x, size.y, tostring(texture ~= nil), tostring(plain ~= nil),
                             table.concat(refused, ' '), hidden.x, hidden.y)
    )";
    ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "256 128 true true nil nil nil nil nil -1 -1");
    // The string returned by lua_tostring belongs to the Lua state, so the state is closed only
    // after the comparison.
    lua_close(L);
    // Four lines: three from the load types and one from the size query, which is refused in the
    // same way and answers -1, -1.
    EXPECT_EQ(countLogged("Refused path outside the resource folders from script: " + outside), 4u);
    EXPECT_EQ(countLogged("Refused path outside the resource folders from script: /etc/passwd"), 1u);
    EXPECT_EQ(countLogged("Refused path outside the resource folders from script: ../elsewhere/private.png"), 1u);
    EXPECT_EQ(manager().getByName(outside.c_str()), nullptr);
}

TEST_F(GLES2TextureManagerTest, ADepthStencilTextureTakesTheFirstFormatTheDeviceMakes)
{
    // The renderer's start-up already made the sampleable depth of the standing targets.
    const auto before = countLogged("DepthStencilView TryFormat: 63 GLES Version: 3");
    // The result starts with one reference and is not handed to the manager, so the test deletes
    // it itself.
    Texture* depth = createDepthStencilTexture(*m_pRenderer, 16, 16, 3);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->getFormat(), PF_D24_UNORM);
    EXPECT_EQ(depth->getRefCount(), 1);
    // Exactly one more attempt is logged than before, so the first format tried was the one made.
    EXPECT_EQ(countLogged("DepthStencilView TryFormat: 63 GLES Version: 3"), before + 1u);
    delete depth;
}
