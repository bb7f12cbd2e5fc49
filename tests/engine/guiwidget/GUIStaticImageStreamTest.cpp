#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/thread/AsyncImageLoader.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/guiimage/GUIImagesetFixture.h"
#include "tests/engine/thread/ThreadTestSupport.h"

namespace
{
using namespace ZEPH;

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
        for (const char* file : {"plain.png", "missing.png"})
            tree.write(std::string("game/") + file, "picture");
    }
    ~GUIStaticImageStream() override
    {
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
    EXPECT_EQ(AsyncImageLoader::Instance()->findOwner(going), nullptr);
    // Whatever the stream still answers finds no image.
    EXPECT_TRUE(framesUntil([&] { return m_stream.IsRunning(); }));
}
}
