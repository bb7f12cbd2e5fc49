// GUI textures from files, memory and web addresses on the engine, judged by the driver's
// pixels and by ImageMagick.
#include "tests/client/gui/GUIRendererTestSupport.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/ImageManager.h>

#include <httplib.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace GUI
{
namespace
{
// Opened in binary mode so PNG bytes arrive unaltered. A file that cannot be opened yields an
// empty string rather than an error.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// GETs on 127.0.0.1 answered from a table of path -> PNG bytes; anything else is 404.
class PictureServer
{
public:
    // Returns once the server is accepting requests. The port is bound on the calling thread, so
    // url() has its number at once, and listening then runs on a thread of its own.
    PictureServer()
    {
        // Runs on the server's threads. The predicate is checked again after each wake-up, and the
        // lock is held again when the wait ends, so the table is read without racing serve().
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock<std::mutex> guard(m_lock);
            m_released.wait(guard, [this] { return !m_holding; });
            const auto found = m_pictures.find(request.path);
            if (found == m_pictures.end())
            {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "image/png");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waiting here makes sure that requests find a listener and that a destructor following
        // soon after finds a running server to stop.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer()
    {
        // Must come first: a handler still waiting for its release would not return, and the join
        // below would wait for it without end.
        releaseAnswers();
        m_server.stop();
        m_thread.join();
    }
    void serve(const std::string& path, const std::string& bytes)
    {
        // The server may be answering another request from the same map at this moment.
        std::lock_guard<std::mutex> guard(m_lock);
        m_pictures[path] = bytes;
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Requests wait for their answer until released: a download stays in flight however the
    // threads are scheduled.
    void holdAnswers()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_holding = true;
    }
    void releaseAnswers()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The flag changes under the lock, so a handler between its check and its wait cannot
            // miss it. The notification follows after the inner scope ends, and woken handlers
            // find the lock free.
            m_holding = false;
        }
        m_released.notify_all();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_lock;
    // Paired with m_lock. Handlers sleep on it while m_holding is set.
    std::condition_variable m_released;
    bool m_holding = false;
    // Written by the test's thread and read by the handlers, in both cases under m_lock, as is
    // m_holding.
    std::map<std::string, std::string> m_pictures;
};
}


TEST_F(GUIRendererTest, APngReadsBackAsImageMagickDecodesIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Every channel differs across the picture, alpha too, so a swap or a flip shows.
    const std::string path = picture("gradient.png", "-size 5x3 gradient:'rgb(250,20,0)'-'rgb(0,120,240)' -alpha set "
                                                     "-channel A -fx 'i/5+0.1' +channel -define png:color-type=6");
    // The reference is the same file decoded by ImageMagick to raw RGBA, 5 * 3 * 4 = 60 bytes,
    // rather than numbers worked out from the gradient.
    const std::string expected = output("convert '" + path + "' rgba:-");
    ASSERT_EQ(expected.size(), 5u * 3u * 4u);
    auto& texture = static_cast<GUITexture&>(renderer().createTexture("gradient", "gradient.png", "tests"));
    // A picture loaded from a file keeps its 5 x 3 size and is not raised to 8 x 4, so one texel
    // is 1/5 by 1/3 of the texture.
    EXPECT_EQ(texture.getSize(), CEGUI::Sizef(5.0f, 3.0f));
    EXPECT_EQ(texture.getTexelScaling(), CEGUI::Vector2f(1.0f / 5.0f, 1.0f / 3.0f));
    EXPECT_EQ(pixels(texture), expected);
}

TEST_F(GUIRendererTest, AFileThatDoesNotDecodeShowsTheDefaultPictureOrLogsWhyNot)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    writeFile("broken.png", "these bytes are no picture");
    const std::string error = "FreeImageCodec - FreeImage based image codec failed to load image 'broken.png'.";
    struct Case
    {
        const char* name;
        bool withDefault;
    };
    // The same broken file is loaded twice. With a default picture in place its 2 x 1 pixels are
    // shown and no error is logged; without one the error is logged once and the texture stays
    // empty.
    for (const Case c : {Case{"shown", true}, Case{"empty", false}})
    {
        SCOPED_TRACE(c.name);
        // Removes what the first round wrote, so the second really runs without a default picture.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(m_files.path() + "/textures/def_image.png");
        if (c.withDefault)
            picture("def_image.png", "-size 2x1 xc:'rgb(1,2,3)' -define png:color-type=6");
        const std::size_t before = loggedContaining(error);
        auto& texture = static_cast<GUITexture&>(renderer().createTexture(c.name, "broken.png", "tests"));
        EXPECT_EQ(loggedContaining(error), before + (c.withDefault ? 0u : 1u));
        // The length is given explicitly. Octal 377 is 255, so the string is the pixel (1, 2, 3,
        // 255) twice.
        EXPECT_EQ(pixels(texture), c.withDefault ? std::string("\1\2\3\377\1\2\3\377", 8) : std::string());
        EXPECT_EQ(texture.getSize(), c.withDefault ? CEGUI::Sizef(2.0f, 1.0f) : CEGUI::Sizef(0.0f, 0.0f));
    }
    // A file the provider cannot read is the provider's exception, and no texture is kept.
    EXPECT_THROW(renderer().createTexture("absent", "absent.png", "tests"), CEGUI::Exception);
    // The failed load must not leave a half-made entry under the name.
    EXPECT_FALSE(renderer().isTextureDefined("absent"));
}

TEST_F(GUIRendererTest, SizesRiseToPowersOfTwoOnlyForEmptyTexturesAndStopAtTheMaximum)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // An empty texture is raised to powers of two, 100 to 128 and 60 to 64, while the requested
    // size remains available as the original one. The texel scaling follows the raised size.
    auto& sized = static_cast<GUITexture&>(renderer().createTexture("sized", CEGUI::Sizef(100.0f, 60.0f)));
    EXPECT_EQ(sized.getSize(), CEGUI::Sizef(128.0f, 64.0f));
    EXPECT_EQ(sized.getOriginalDataSize(), CEGUI::Sizef(100.0f, 60.0f));
    EXPECT_EQ(sized.getTexelScaling(), CEGUI::Vector2f(1.0f / 128.0f, 1.0f / 64.0f));
    ASSERT_NE(sized.getTexture(), nullptr);
    EXPECT_EQ(sized.getTexture()->getWidth(), 128u);
    const std::vector<std::uint8_t> grey(100 * 60 * 4, 128);
    // Loading pixels replaces the storage at the exact size of the data, so the width drops from
    // 128 to 100 and the read-back equals the 24000 bytes supplied.
    sized.loadFromMemory(grey.data(), CEGUI::Sizef(100.0f, 60.0f), CEGUI::Texture::PF_RGBA);
    EXPECT_EQ(sized.getSize(), CEGUI::Sizef(100.0f, 60.0f));
    EXPECT_EQ(sized.getTexture()->getWidth(), 100u);
    EXPECT_EQ(pixels(sized), std::string(grey.begin(), grey.end()));

    // Lowers the limit to a known value, so the edge can be tried from both sides: 4097 is refused
    // and 4096 accepted.
    renderer().setMaxTextureSize(4096);
    try
    {
        renderer().createTexture("wide", CEGUI::Sizef(4097.0f, 1.0f));
        ADD_FAILURE() << "no exception";
    }
    catch (const CEGUI::RendererException& error)
    {
        EXPECT_EQ(error.getMessage(), "size too big");
    }
    EXPECT_FALSE(renderer().isTextureDefined("wide"));
    EXPECT_EQ(renderer().createTexture("widest", CEGUI::Sizef(4096.0f, 4.0f)).getSize(), CEGUI::Sizef(4096.0f, 4.0f));
    // The limit holds for uploads too. The buffer would be long enough, 4097 * 4 = 16388 of its
    // 24000 bytes, so the refusal comes from the side alone.
    EXPECT_THROW(sized.loadFromMemory(grey.data(), CEGUI::Sizef(4097.0f, 1.0f), CEGUI::Texture::PF_RGBA),
                 CEGUI::RendererException);
}

TEST_F(GUIRendererTest, ThreeBytePixelsAreWidenedReadingNoFurther)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Exactly 18 bytes on the heap: the sanitizer sees any read past them.
    const std::unique_ptr<std::uint8_t[]> rgb(new std::uint8_t[18]);
    // Bytes run 0, 10, 20 up to 170, all different, so a wrong order or offset shows.
    for (int i = 0; i < 18; ++i)
        rgb[i] = std::uint8_t(10 * i);
    auto& texture = static_cast<GUITexture&>(renderer().createTexture("rgb"));
    texture.loadFromMemory(rgb.get(), CEGUI::Sizef(3.0f, 2.0f), CEGUI::Texture::PF_RGB);
    std::string expected;
    // Pixel i takes its three source bytes in order and gains an alpha of 255; the last one, i =
    // 5, is 150, 160, 170, 255.
    for (int i = 0; i < 6; ++i)
        expected += {char(30 * i), char(30 * i + 10), char(30 * i + 20), '\377'};
    EXPECT_EQ(pixels(texture), expected);
}

TEST_F(GUIRendererTest, RefusalsNameTheirCause)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto& texture = static_cast<GUITexture&>(renderer().createTexture("refusing"));
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    struct Case
    {
        const char* message;
        // The calls capture the texture and pixel by reference and run inside this test, while
        // both are alive.
        std::function<void()> call;
    };
    // The order of the cases relies on the refusals changing nothing: the blit case needs a
    // texture without an engine texture, so the two refused uploads before it must not have
    // created one. The check after the loop confirms this for the whole series.
    const Case cases[] = {
        {"Data was supplied in an unsupported pixel format.",
         [&] { texture.loadFromMemory(pixel, CEGUI::Sizef(1.0f, 1.0f), CEGUI::Texture::PF_RGBA_DXT1); }},
        {"Data was supplied without pixels.",
         [&] { texture.loadFromMemory(pixel, CEGUI::Sizef(0.0f, 1.0f), CEGUI::Texture::PF_RGBA); }},
        {"blitFromMemory texture not created!", [&] { texture.blitFromMemory(pixel, CEGUI::Rectf(0, 0, 1, 1)); }},
        {"unimplemented!", [&] { texture.blitToMemory(nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            c.call();
            ADD_FAILURE() << "no exception";
        }
        catch (const CEGUI::Exception& error)
        {
            EXPECT_EQ(error.getMessage(), c.message);
        }
    }
    EXPECT_EQ(texture.getTexture(), nullptr);
}

TEST_F(GUIRendererTest, DetachingAWrappedTextureReleasesNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The fixture holds the only reference: a release here would free it under the fixture.
    ZEPH::Texture* engineTexture = plainTexture(9, 8, 7, 255);
    auto& texture = static_cast<GUITexture&>(renderer().createTexture("wrapping"));
    // Wrapping marks the texture as external, meaning that the engine texture belongs to someone
    // else. Setting null ends the wrapping, and neither that nor destroying the GUI texture may
    // drop the owner's reference.
    texture.setTexture(engineTexture, CEGUI::Sizef(2.0f, 2.0f));
    EXPECT_TRUE(texture.isExternal());
    texture.setTexture(nullptr, CEGUI::Sizef(2.0f, 2.0f));
    EXPECT_FALSE(texture.isExternal());
    EXPECT_EQ(texture.getTexture(), nullptr);
    renderer().destroyTexture("wrapping");
    ZEPH::Buffer out;
    // Reading the pixels back after both steps shows that the engine texture still stands; its
    // first byte is the red value 9.
    ASSERT_TRUE(engineTexture->readBackPixels(out));
    EXPECT_EQ(out.getData()[0], 9);
}

TEST_F(GUIRendererTest, WebPicturesLoadWhenTheirDownloadReturns)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    PictureServer server;
    server.serve("/pic.png", fileBytes(picture("pic.png", "-size 6x4 xc:'rgb(200,100,50)' -define png:color-type=6")));
    int redraws = 0;
    // The request is static and shared by GUI textures, so the test installs its own counter; the
    // fixture's TearDown replaces it with an empty one.
    GUITexture::setRedrawRequest([&redraws] { ++redraws; });
    ZEPH::ImageManager& cache = *ZEPH::ImageManager::Instance();

    // Held before the first request goes out, so the checks on the downloading state do not depend
    // on how fast the server answers.
    server.holdAnswers();
    auto& texture = static_cast<GUITexture&>(renderer().createTexture("web", server.url("/pic.png"), ""));
    auto& image = static_cast<CEGUI::BasicImage&>(CEGUI::ImageManager::getSingleton().create("BasicImage", "web"));
    // The image is attached while the texture is still empty. Its size has to be brought up to
    // date when the download arrives, which is checked as 6 x 4 below.
    image.setTexture(&texture);
    // The cache's name for an address tells its state: the Downloading marker while the request
    // runs, empty after the 404, and another text once the picture is stored.
    EXPECT_EQ(cache.getImageName(server.url("/pic.png").c_str()), ZEPH::ImageManager::Downloading);
    EXPECT_EQ(texture.getTexture(), nullptr);
    EXPECT_TRUE(texture.isDownloading());
    EXPECT_EQ(redraws, 0);
    // Asked while the first download runs: it waits empty.
    auto& waiting = static_cast<GUITexture&>(renderer().createTexture("waiting", server.url("/pic.png"), ""));
    // After other text an address still counts; an answer of 404 leaves the texture empty.
    auto& missing = static_cast<GUITexture&>(renderer().createTexture("missing", "picture:" + server.url("/none.png"), ""));
    server.releaseAnswers();

    // Callbacks run on this thread from within tickUntil(), so nothing changes the textures
    // between the checks. Both outcomes are awaited, the stored picture and the failed address,
    // since they may come in either order.
    ASSERT_TRUE(tickUntil([&] {
        return texture.getTexture() != nullptr && cache.getImageName(server.url("/none.png").c_str()).empty();
    }));
    EXPECT_FALSE(texture.isDownloading());
    EXPECT_EQ(texture.getSize(), CEGUI::Sizef(6.0f, 4.0f));
    // Octal 310, 144 and 062 are 200, 100 and 50, the colour the picture was made with, followed
    // by full alpha.
    EXPECT_EQ(pixels(texture).substr(0, 4), std::string("\310\144\062\377", 4));
    // One redraw for three textures: the texture that started the download asks for it, while the
    // waiting and the missing one stay empty and ask for none.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(image.getRenderedSize(), CEGUI::Sizef(6.0f, 4.0f));
    EXPECT_EQ(waiting.getTexture(), nullptr);
    EXPECT_EQ(missing.getTexture(), nullptr);
    EXPECT_TRUE(missing.isDownloading());

    // Once stored, the picture loads at once.
    auto& stored = static_cast<GUITexture&>(renderer().createTexture("stored", server.url("/pic.png"), ""));
    // Checked without ticking in between, so the size must come from the stored file during
    // createTexture() itself.
    EXPECT_EQ(stored.getSize(), CEGUI::Sizef(6.0f, 4.0f));
    // The image refers to the texture, so it is removed while that still exists.
    CEGUI::ImageManager::getSingleton().destroy("web");
}

TEST_F(GUIRendererTest, ATextureDestroyedBeforeItsDownloadReturnsIsNeverReached)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    PictureServer server;
    server.serve("/late.png", fileBytes(picture("late.png", "-size 2x2 xc:white -define png:color-type=6")));
    int redraws = 0;
    GUITexture::setRedrawRequest([&redraws] { ++redraws; });
    renderer().createTexture("late", server.url("/late.png"), "");
    // Destroyed before the first tick, so the download's callback cannot have run yet and arrives
    // when its texture is gone.
    renderer().destroyTexture("late");
    ZEPH::ImageManager& cache = *ZEPH::ImageManager::Instance();
    // Waits until the entry is neither empty nor the Downloading marker, that is, until the
    // picture has really been stored. Stopping earlier would leave the late callback untested.
    ASSERT_TRUE(tickUntil([&] {
        const ZEPH::String entry = cache.getImageName(server.url("/late.png").c_str());
        return !entry.empty() && entry != ZEPH::ImageManager::Downloading;
    }));
    // One more round runs a callback that may still be queued when the entry appears. A redraw
    // counted after it would mean that the destroyed texture had been reached.
    cache.processCallbacks();
    EXPECT_EQ(redraws, 0);
}
}
