// Block pictures on the surfaceless renderer: the names and textures made, the faces' greys
// judged by ImageMagick on the read-back picture, the jobs of blocks whose texture is not on the
// graphics card yet, and the lit copy of the block quads.
#include "tests/client/render/picture/PictureBlockTable.h"
#include "tests/engine/tess/TessPassesFixture.h"

#include "client/block/BlockConfigClient.h"
#include "client/gui/GUIManager.h"
#include "client/render/picture/ObjectPicture.h"
#include "client/render/picture/bindings/ObjectPictureScriptClass.h"
#include "engine/script/LuaEngine.h"
#include "engine/gles2/GLES2Texture.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/scene/CameraManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"
#include "tests/support/StaleTempFolders.h"

#include <lua.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace QUADRON
{
namespace
{
// A texture whose asynchronous creation the test finishes by hand.
class PendingTexture : public ZEPH::GLES2Texture
{
public:
    explicit PendingTexture(ZEPH::Buffer& white) : GLES2Texture(ZEPH::PF_RGBA8_UNORM, 6, 1, 1, 1, white) {}
    // The flag can hold readiness back but not grant it: the real texture must be ready as well.
    bool isDeviceReady() const override { return ready && GLES2Texture::isDeviceReady(); }
    bool ready = false;
};

// The engine media as the root folder: where the GUI library's groups lie.
struct MediaRootPaths : ZEPH::ResourceRootPaths
{
    ZEPH::String getGamePath() const override { return ZEPH::String(); }
    ZEPH::String getRootPath() const override { return ZEPH::String(PELORIN_MEDIA_ROOT) + "/"; }
    ZEPH::String getResourceCachePath() const override { return ZEPH::String(); }
};

// Brings up what a picture needs around the tessellation fixture: render queues, cameras, the GUI
// library, a stream thread worked by hand, and a block table the tests fill themselves.
class ObjectPictureTest : public ZEPH::TessPassesTest
{
protected:
    MediaRootPaths media;
    void SetUp() override
    {
        TessPassesTest::SetUp();
        // Without a renderer the setup ends here with pictures and white still null. The tests on
        // this fixture therefore assert the renderer first, before they touch either.
        if (m_pRenderer == nullptr)
            return;
        m_pTess->initRenderQueues();
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        // The pictures register their images with the started library, which reads its default
        // font from the engine media.
        ZEPH::ResourceRootPaths* previous = ZEPH::ResourceRootPaths::current();
        // Swapped in for the library's start alone and put back right after, so the rest of the
        // test sees the earlier root paths.
        ZEPH::ResourceRootPaths::setCurrent(&media);
        ZEPH::Singleton<GUI::GUIManager>::create(true, false)->initialize(1, 1, 208);
        ZEPH::ResourceRootPaths::setCurrent(previous);
        m_pStream = std::make_unique<ZEPH::StreamThread>();
        // The source hands out the address of the fixture's own table, so TearDown() must unset it
        // before the fixture goes.
        ObjectPicture::setBlockConfigSource([this] { return &blocks; });
        pictures = ZEPH::Singleton<ObjectPicture>::replace();
        // A single white texel, so the greys in a picture come from the lighting and not from the
        // texture.
        white = texture({0xFFFFFFFF});
    }
    void TearDown() override
    {
        // The pictures go first, while the block table's source and the stream thread that their
        // pending jobs use are still there. Two tests destroy the pictures themselves, so this can
        // also run with none left.
        ZEPH::Singleton<ObjectPicture>::destroy();
        ObjectPicture::setBlockConfigSource(nullptr);
        m_pStream.reset();
        // After a setup that ended early there is no manager, and the library is shut down just
        // where it was started.
        if (GUI::GUIManager* manager = GUI::GUIManager::Instance(); manager != nullptr && manager->hasLibrarySystem())
            manager->destroy();
        ZEPH::Singleton<GUI::GUIManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        TessPassesTest::TearDown();
    }

    // One frame of the stream thread, worked by hand.
    void streamFrame()
    {
        // Runs the queued requests on the calling thread, then delivers their answers. A request
        // made while the answers are delivered waits for the next call, which is why some tests
        // work two frames in a row.
        while (m_pStream->GetRequestCount() > 0)
            m_pStream->ProcessNextRequest();
        m_pStream->RespondEvents();
    }

    ZEPH::Texture* pictureNamed(const char* name)
    {
        return static_cast<ZEPH::Texture*>(ZEPH::TextureManager::Instance()->getByName(name));
    }

    // The picture's colours and their pixel counts, as ImageMagick's histogram gives them.
    std::map<std::array<int, 4>, int> histogram(ZEPH::Texture* picture)
    {
        const std::filesystem::path folder = TestSupport::makeTempFolder("object-picture-");
        // Written as a PAM file (RGBA), the rows as read back.
        const std::string file = (folder / "picture.pam").string();
        {
            // The inner block closes the file before the command reads it; otherwise its last
            // bytes might still sit in the stream's buffer.
            ZEPH::Buffer pixels;
            EXPECT_TRUE(picture->readBackPixels(pixels));
            std::ofstream out(file, std::ios::binary);
            out << "P7\nWIDTH " << picture->getWidth() << "\nHEIGHT " << picture->getHeight()
                << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
            out.write(reinterpret_cast<const char*>(pixels.getData()), std::streamsize(pixels.getSize()));
        }
        const std::string command = "convert '" + file + "' -format %c histogram:info:-";
        std::map<std::array<int, 4>, int> colours;
        // If the command cannot be started the map comes back empty; if it starts and fails, its
        // exit status is reported below.
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char line[512];
            while (std::fgets(line, sizeof line, pipe) != nullptr)
            {
                int count = 0;
                std::array<int, 4> c{};
                // A line such as "1500: (228,228,228,255)" fills all five fields and adds 1500
                // under that colour. Lines that do not parse completely are passed over.
                if (std::sscanf(line, " %d: (%d,%d,%d,%d)", &count, &c[0], &c[1], &c[2], &c[3]) == 5)
                    colours[c] += count;
            }
            EXPECT_EQ(pclose(pipe), 0) << command;
        }
        std::filesystem::remove_all(folder);
        return colours;
    }

    // The pixels of an opaque grey within 1 of the value.
    static int greyPixels(const std::map<std::array<int, 4>, int>& colours, int grey)
    {
        int count = 0;
        // The value may be off by 1 for rounding, but the three channels must agree exactly, so a
        // faint tint does not count as grey. Pixels that are not fully opaque are left out.
        for (const auto& [c, n] : colours)
            if (c[3] == 255 && std::abs(c[0] - grey) <= 1 && c[0] == c[1] && c[1] == c[2])
                count += n;
        return count;
    }
    static void expectGreyCube(const std::map<std::array<int, 4>, int>& colours)
    {
        // Each visible face covers a good part of the picture; the rest is clear.
        for (const int grey : {255, 228, 213})
            EXPECT_GT(greyPixels(colours, grey), 1500) << "grey " << grey;
        const auto clear = colours.find({0, 0, 0, 0});
        ASSERT_NE(clear, colours.end());
        // A picture has 128 * 128 = 16384 pixels. The three faces and the clear part together ask
        // for about 8500 of them, which leaves room for small shifts of the cube's outline.
        EXPECT_GT(clear->second, 4000);
    }

    PictureBlockTable blocks;
    ObjectPicture* pictures = nullptr;
    ZEPH::Texture* white = nullptr;
    std::unique_ptr<ZEPH::StreamThread> m_pStream;
};
}

// Needs no fixture: writing the lit quads works on memory alone, so a plain object will do.
TEST(ObjectPictureLight, CornersAreLitByTheirNormalAgainstThePictureLight)
{
    ObjectPicture pictures;
    struct Case
    {
        // The three normal bytes as the block vertex stores them.
        std::array<std::uint8_t, 3> normal;
        // Scales the lit result: the normal that gives 213 at full colour gives 106 at 0.5, and a
        // colour of 0 stays black despite the ambient part. An expected 228 is 0.894 of 255, the
        // ambient 0.6 plus about 0.49 of the 0.6 that full light adds.
        float colour;
        std::uint8_t expected;
    };
    // Along the light: 1.2 clamped; away from it, or across: the ambient 0.6 alone (153).
    for (const Case& c : {Case{{189, 226, 177}, 1.0f, 255}, Case{{65, 28, 78}, 1.0f, 153}, Case{{127, 254, 127}, 1.0f, 255},
                          Case{{254, 127, 127}, 1.0f, 228}, Case{{127, 127, 254}, 1.0f, 213},
                          Case{{127, 127, 254}, 0.5f, 106}, Case{{127, 0, 127}, 0.0f, 0}})
    {
        SCOPED_TRACE(int(c.expected));
        BlockQuad quad{};
        for (BlockVertex& vertex : quad.vertices)
        {
            // Positions and UVs are stored as integers with 2048 to the unit, so 2048 must come
            // out as 1.0 and 1024 as 0.5.
            vertex.x = 2048;
            vertex.u = 1024;
            // Where the normal lies depends on the vertex layout, so the call that reads the quad
            // below must be given the same one.
            std::memcpy(vertex.normal(ZEPH::BlockVertexLayout::TextureArray), c.normal.data(), 3);
        }
        std::uint8_t out[96];
        pictures.writeLitQuads(&quad, 1, ZEPH::Color(c.colour, c.colour, c.colour, 1.0f),
                               ZEPH::BlockVertexLayout::TextureArray, out);
        float position[3];
        float uv[2];
        std::memcpy(position, out, 12);
        std::memcpy(uv, out + 16, 8);
        EXPECT_EQ(position[0], 1.0f);
        EXPECT_EQ(uv[0], 0.5f);
        // The colour follows the 12 bytes of position. Its alpha at byte 15 stays at 255 whatever
        // the light does to the other channels.
        EXPECT_EQ(out[12], c.expected);
        EXPECT_EQ(out[13], c.expected);
        EXPECT_EQ(out[15], 255);
    }
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(ObjectPicture::litChannel(std::nanf("")), 0);
}

TEST_F(ObjectPictureTest, AWhiteCubeGivesItsNamedTextureAndImageWithThreeFlatGreys)
{
    ASSERT_NE(m_pRenderer, nullptr);
    blocks.add(1, "stone", white);
    // With its texture ready the block is drawn within the call, so the picture can be read back
    // below without a stream frame.
    EXPECT_EQ(pictures->buildBlockPicture(1, false), ZEPH::String("block:stone"));
    ZEPH::Texture* picture = pictureNamed("block:stone");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 128u);
    EXPECT_EQ(picture->getHeight(), 128u);
    const GUI::GUIManager::TextureImage* image = GUI::GUIManager::Instance()->findImage("block:stone");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->textureName, ZEPH::String("block:stone"));
    EXPECT_EQ(image->type, ZEPH::String("BasicImage"));
    expectGreyCube(histogram(picture));
    // An id without a record has no picture.
    EXPECT_EQ(pictures->buildBlockPicture(7, false), ZEPH::String());
    // Ids below zero or far beyond the table get the empty name as well, and forcing the picture
    // makes no difference.
    EXPECT_EQ(pictures->buildBlockPicture(-3, true), ZEPH::String());
    EXPECT_EQ(pictures->buildBlockPicture(1 << 24, true), ZEPH::String());
}

TEST_F(ObjectPictureTest, ScriptsAskThroughTheInstance)
{
    ASSERT_NE(m_pRenderer, nullptr);
    blocks.add(1, "stone", white);
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    openObjectPictureScriptClass(L);
    // A failed assert leaves its message on top of the Lua stack, which is what the check prints.
    // Id 9 has no record, so scripts get the empty string too.
    ASSERT_EQ(luaL_dostring(L, "assert(ObjectPicture.Instance():buildBlockPicture(1, false) == 'block:stone')\n"
                               "assert(ObjectPicture.Instance():buildBlockPicture(9, true) == '')"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_NE(pictureNamed("block:stone"), nullptr);
    // The class stays registered in the Lua state after the object is gone, so Instance() must
    // then give nil rather than the old pointer.
    ZEPH::Singleton<ObjectPicture>::destroy();
    EXPECT_EQ(luaL_dostring(L, "assert(ObjectPicture.Instance() == nil)"), LUA_OK) << lua_tostring(L, -1);
}

TEST_F(ObjectPictureTest, OnlyAForcedCallDrawsAgainIntoTheSameTexture)
{
    ASSERT_NE(m_pRenderer, nullptr);
    BlockConfigClient& stone = blocks.add(1, "stone", white);
    ASSERT_EQ(pictures->buildBlockPicture(1, false), ZEPH::String("block:stone"));
    ZEPH::Texture* picture = pictureNamed("block:stone");
    // Changes the record in place. The unforced call that follows must not pick it up, so the
    // picture is still grey; the forced one must.
    stone.color = ZEPH::Color(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(pictures->buildBlockPicture(1, false), ZEPH::String("block:stone"));
    expectGreyCube(histogram(picture));
    EXPECT_EQ(pictures->buildBlockPicture(1, true), ZEPH::String("block:stone"));
    // The texture is reused, not replaced, so whoever holds the pointer sees the new drawing.
    EXPECT_EQ(pictureNamed("block:stone"), picture);
    const auto red = histogram(picture);
    EXPECT_EQ(greyPixels(red, 228), 0);
    int reds = 0;
    // Red faces keep the light's factors, 255, 228 and 213, in their red channel; 212 is the
    // darkest of them less 1 for rounding.
    for (const auto& [c, n] : red)
        if (c[3] == 255 && c[0] >= 212 && c[1] == 0 && c[2] == 0)
            reds += n;
    EXPECT_GT(reds, 5000);
    // Without its texture the block shows the placeholder cube, in the placeholder's colour.
    stone.renderable = false;
    EXPECT_EQ(pictures->buildBlockPicture(1, true), ZEPH::String("block:stone"));
    // The record's colour is still red here, so grey faces show that the placeholder ignores it.
    expectGreyCube(histogram(picture));
}

TEST_F(ObjectPictureTest, StudsAreDrawnOnTheTopFace)
{
    ASSERT_NE(m_pRenderer, nullptr);
    BlockConfigClient& stone = blocks.add(1, "stone", white);
    ASSERT_EQ(pictures->buildBlockPicture(1, false), ZEPH::String("block:stone"));
    // Taken before the studs are switched on: the forced call draws into the same texture, and the
    // plain picture could not be read afterwards.
    const auto plain = histogram(pictureNamed("block:stone"));
    stone.hasStud = true;
    stone.studTopColor = ZEPH::Color(1.0f, 0.0f, 0.0f, 1.0f);
    stone.studSideColor = ZEPH::Color(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(pictures->buildBlockPicture(1, true), ZEPH::String("block:stone"));
    const auto studded = histogram(pictureNamed("block:stone"));
    const auto coloured = [](const std::map<std::array<int, 4>, int>& colours) {
        int count = 0;
        for (const auto& [c, n] : colours)
            if (c[3] == 255 && (c[0] != c[1] || c[1] != c[2]))
                count += n;
        return count;
    };
    EXPECT_EQ(coloured(plain), 0);
    // The caps face the camera in the top colour, the walls in the side colour.
    const auto tinted = [&studded](int channel) {
        // Counts opaque pixels with nothing in the other two channels, whatever their brightness.
        // The remainder picks those two: for channel 2 they are 0 and 1.
        int count = 0;
        for (const auto& [c, n] : studded)
            if (c[3] == 255 && c[channel] > 0 && c[(channel + 1) % 3] == 0 && c[(channel + 2) % 3] == 0)
                count += n;
        return count;
    };
    EXPECT_GT(tinted(0), 100);
    EXPECT_GT(tinted(2), 50);
    // The studs cover part of the top face, the one lit to full white, so fewer pixels of 255 must
    // be left.
    EXPECT_LT(greyPixels(studded, 255), greyPixels(plain, 255));
}

TEST_F(ObjectPictureTest, ABlockWhoseTextureIsBeingMadeIsDrawnInALaterFrame)
{
    ASSERT_NE(m_pRenderer, nullptr);
    ZEPH::Buffer whiteByte(4);
    std::memset(whiteByte.getData(), 0xFF, 4);
    PendingTexture pending(whiteByte);
    blocks.add(2, "glass", &pending);
    // The name is given at once and the texture already has its full size, but the drawing waits
    // as a job, and the GUI image is not registered until it is done.
    EXPECT_EQ(pictures->buildBlockPicture(2, false), ZEPH::String("block:glass"));
    ZEPH::Texture* picture = pictureNamed("block:glass");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 128u);
    EXPECT_EQ(pictures->getPendingJobCount(), 1u);
    EXPECT_EQ(GUI::GUIManager::Instance()->findImage("block:glass"), nullptr);
    // Asked again meanwhile, the blank picture is answered at once.
    EXPECT_EQ(pictures->buildBlockPicture(2, false), ZEPH::String("block:glass"));
    // The second request joins the waiting job rather than adding another.
    EXPECT_EQ(pictures->getPendingJobCount(), 1u);

    streamFrame();
    streamFrame();
    EXPECT_EQ(pictures->getPendingJobCount(), 1u);
    const auto blank = histogram(picture);
    // A single colour in the whole picture, fully clear, means no step of the job has drawn
    // anything yet.
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank.begin()->first, (std::array<int, 4>{0, 0, 0, 0}));

    pending.ready = true;
    // One frame is enough once the texture is ready: the job draws, registers the image and leaves
    // the queue.
    streamFrame();
    EXPECT_EQ(pictures->getPendingJobCount(), 0u);
    EXPECT_EQ(pictureNamed("block:glass"), picture);
    EXPECT_NE(GUI::GUIManager::Instance()->findImage("block:glass"), nullptr);
    expectGreyCube(histogram(picture));
    // The table outlives this test's local texture, so the record has to let go of the pointer
    // before the texture is destroyed.
    blocks.add(2, "glass", nullptr);
}

TEST_F(ObjectPictureTest, DestroyingThePicturesWithAPendingJobRunsNoneOfItsSteps)
{
    ASSERT_NE(m_pRenderer, nullptr);
    ZEPH::Buffer whiteByte(4);
    std::memset(whiteByte.getData(), 0xFF, 4);
    PendingTexture pending(whiteByte);
    pending.ready = false;
    blocks.add(3, "sand", &pending);
    EXPECT_EQ(pictures->buildBlockPicture(3, false), ZEPH::String("block:sand"));
    // Leaves the job waiting inside the stream thread, so the destruction below meets it halfway
    // and not before its first step.
    streamFrame();
    EXPECT_EQ(pictures->getPendingJobCount(), 1u);
    ZEPH::Singleton<ObjectPicture>::destroy();
    pictures = nullptr;
    // Ready now, but the job was cancelled: nothing is drawn, and (under the sanitizer) nothing
    // reaches the destroyed object.
    pending.ready = true;
    // Two frames, so that a step queued by the first would get its chance to run in the second.
    streamFrame();
    streamFrame();
    // The texture belongs to the texture manager's names and is still found after the pictures are
    // gone, which lets the test show it was never drawn into.
    const auto blank = histogram(pictureNamed("block:sand"));
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank.begin()->first, (std::array<int, 4>{0, 0, 0, 0}));
    blocks.add(3, "sand", nullptr);
}
}
