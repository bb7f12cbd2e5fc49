/*
 * Runs static images against a live stream thread and checks what they hold while a texture load
 * or a resource download is pending, and after it ends. The fixture writes the picture files and
 * starts the thread; a test sets a name on an image, then pumps framesUntil, which answers the
 * thread's events on the test's own thread until a condition holds. Checks made straight after
 * SetImage therefore see the pending state.
 */
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIStaticImageEvent.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/thread/AsyncImageLoader.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/guiimage/GUIImagesetFixture.h"
#include "tests/engine/thread/ThreadTestSupport.h"

namespace ZEPH
{
namespace
{
// Starts a download of any name beginning with "later" and says it runs while the test wants;
// main thread only.
class LaterDownloads : public ResourceDownloadManager
{
public:
    LaterDownloads() { s_pInstance = this; }
    // Cleared so that nothing reaches a dead object: in a test this local ends before the
    // fixture's destructor runs.
    ~LaterDownloads() override { s_pInstance = nullptr; }
    // A search from position 0 can match only at the start, so this tests the prefix:
    // "later_too.png" passes, "plain.png" does not.
    bool tryDownloadResource(const String& name, ResourceDownload*) override { return name.rfind("later", 0) == 0; }
    bool isDownloading(const String& name) override { return running && name.rfind("later", 0) == 0; }
    void removeListener(ResourceDownload*) override {}

    bool running = true;
};

// Resource files, host textures, a running stream thread and the texture loader, as the root
// makes them.
class GUIStaticImageStream : public GUIImagesetFixture
{
protected:
    GUIStaticImageStream()
    {
        Singleton<GUIRenderManager>::create(960, 640);
        m_pWindows = Singleton<GUIWindowManager>::create();
        registerWidgetTypes();
        Singleton<AsyncImageLoader>::create();
        m_stream.Startup();
        // "missing.png" is written too, so its name is found as a resource file and the failure
        // comes only when the picture is read.
        for (const char* file : {"plain.png", "missing.png"})
            tree.write(std::string("game/") + file, "picture");
    }
    ~GUIStaticImageStream() override
    {
        // The images go first, while the loader they cancel their loads on still exists; the
        // thread stops before that loader is destroyed.
        m_pWindows->DestroyAllGUIWindows();
        m_pWindows->CleanDeadPool();
        m_stream.Shutdown();
        Singleton<AsyncImageLoader>::destroy();
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
    }
    GUIStaticImage* image(const char* name)
    {
        return dynamic_cast<GUIStaticImage*>(m_pWindows->CreateGUIWindow1("StaticImage", name));
    }
    // Answers the stream thread's events, as frames do.
    bool framesUntil(const std::function<bool()>& done)
    {
        return waitUntil([&] {
            m_stream.RespondEvents();
            return done();
        });
    }

    GUIWindowManager* m_pWindows = nullptr;
    StreamThread m_stream;
};

TEST_F(GUIStaticImageStream, ATextureFileLoadsOnTheStreamAndAnUnreadableOneClearsTheImage)
{
    GUIStaticImage* good = image("good");
    GUIStaticImage* bad = image("bad");
    good->SetImage("plain.png");
    bad->SetImage("missing.png");
    ASSERT_NE(good->GetTexture(), nullptr);
    // One wait covers both outcomes, so the order in which the two loads are answered does not
    // matter.
    ASSERT_TRUE(framesUntil([&] { return good->GetTexture()->isLoaded() && bad->GetImageName().empty(); }));
    EXPECT_EQ(bad->GetTexture(), nullptr);
    EXPECT_FALSE(AsyncImageLoader::Instance()->isPending(good, "plain.png"));
}

TEST_F(GUIStaticImageStream, DestroyingAnImageWithALoadPendingCancelsIt)
{
    GUIStaticImage* going = image("going");
    going->SetImage("plain.png");
    m_pWindows->DestroyAllGUIWindows();
    m_pWindows->CleanDeadPool();
    // The image is already freed here; its pointer serves only as the value to look up.
    EXPECT_EQ(AsyncImageLoader::Instance()->findOwner(going), nullptr);
    // Whatever the stream still answers finds no image.
    EXPECT_TRUE(framesUntil([&] { return m_stream.IsRunning(); }));
}

TEST_F(GUIStaticImageStream, AMissingResourceShowsOnceItsDownloadEndsAndDestroyingTheImageEndsItsWait)
{
    LaterDownloads downloads;
    GUIStaticImage* waiting = image("waiting");
    waiting->SetImage("later.png");
    EXPECT_EQ(std::string(waiting->GetPropertyString("ImageName").c_str()), "");
    ASSERT_NE(waiting->GetDownloadWait(), nullptr);
    // A second name while waiting: the newest wins.
    waiting->SetImage("set:ui image:btn");
    // The first name comes back after an imageset name, so the image must be waiting for the
    // download again and show nothing while it runs.
    waiting->SetImage("later.png");
    for (int frame = 0; frame < 5; ++frame)
        m_stream.RespondEvents();
    EXPECT_EQ(waiting->GetTexture(), nullptr);

    // The file is in place before the download is reported as ended, so the image finds it when
    // its wait is over.
    tree.write("game/later.png", "picture");
    downloads.running = false;
    ASSERT_TRUE(framesUntil([&] { return waiting->GetTexture() != nullptr; }));
    EXPECT_EQ(std::string(waiting->GetImageName().c_str()), "later.png");
    EXPECT_EQ(waiting->GetDownloadWait(), nullptr);

    GUIStaticImage* going = image("going");
    downloads.running = true;
    going->SetImage("later_too.png");
    ASSERT_NE(going->GetDownloadWait(), nullptr);
    // The download still counts as running, so only the loss of its owner can end this wait.
    m_pWindows->DestroyAllGUIWindows();
    m_pWindows->CleanDeadPool();
    // The wait finds its owner gone and ends.
    ASSERT_TRUE(framesUntil([&] { return m_stream.GetRespondCount() == 0; }));
}
}
}
