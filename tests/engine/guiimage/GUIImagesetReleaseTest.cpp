#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guiimage/RenderImagePrepareEvent.h"
#include "engine/thread/AsyncImageLoader.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/guiimage/GUIImagesetFixture.h"
#include "tests/engine/thread/GateEvent.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <atomic>

namespace ZEPH
{
namespace
{
// A running stream thread and the texture loader, as the root makes them.
class GUIImagesetRelease : public GUIImagesetFixture
{
protected:
    GUIImagesetRelease()
    {
        Singleton<AsyncImageLoader>::create();
        m_stream.Startup();
        writeSet("ui_main.json", setFile(R"("btn":{"frame":{"w":4,"h":4}})"));
    }
    ~GUIImagesetRelease() override
    {
        m_stream.Shutdown();
        Singleton<AsyncImageLoader>::destroy();
    }

    // Answers the stream thread's events and drains the release queue, as frames do.
    bool framesUntil(const std::function<bool()>& done)
    {
        return waitUntil([&] {
            m_stream.RespondEvents();
            m_pManager->handleImagesetRelease();
            return done();
        });
    }
    GUIImageset* requestLikeARenderer()
    {
        GUIImageset* set = m_pManager->createImageset("ui_main.json", false);
        if (!set->isPreparing())
        {
            set->setPreparing(true);
            m_stream.AddRequest(new RenderImagePrepareEvent(set), false);
        }
        return set;
    }

    StreamThread m_stream;
};

// Says when it has ended: between the worker taking a request and handing it back, neither
// queue holds it.
class WatchedPrepareEvent : public RenderImagePrepareEvent
{
public:
    WatchedPrepareEvent(GUIImageset* set, std::atomic<bool>& ended) : RenderImagePrepareEvent(set), m_ended(ended) {}
    ~WatchedPrepareEvent() override { m_ended = true; }

private:
    std::atomic<bool>& m_ended;
};
}

// Two renderers share one set; the second release parks it, a request within the delay takes
// it back as it was (the file, rewritten meanwhile, is not read again), and ageing past the
// delay destroys it.
TEST_F(GUIImagesetRelease, ASharedSetIsParkedTakenBackAndAgedOut)
{
    GUIImageset* set = requestLikeARenderer();
    EXPECT_EQ(requestLikeARenderer(), set);
    EXPECT_EQ(set->getRefCount(), 2);
    m_pManager->pushbackReleaseImageset(set);
    m_pManager->pushbackReleaseImageset(set);
    // Each release waits until the set has loaded, then the last one parks it.
    ASSERT_TRUE(framesUntil([&] {
        // Loaded, or parked once loaded.
        EXPECT_TRUE(set->getState() >= Resource::Loaded || m_pManager->getReleaseQueueSize() == 2);
        return m_pManager->isPooled("ui_main.json");
    }));
    EXPECT_EQ(m_pManager->getReleaseQueueSize(), 0u);
    EXPECT_EQ(m_pManager->findImageSetByName("ui_main.json"), nullptr);

    writeSet("ui_main.json", setFile(R"("other":{"frame":{"w":4,"h":4}})"));
    EXPECT_EQ(m_pManager->createImageset("ui_main.json", false), set);
    EXPECT_TRUE(set->isLoaded());
    EXPECT_TRUE(set->IsImageDefined("btn"));
    EXPECT_FALSE(set->IsImageDefined("other"));
    EXPECT_EQ(textures.counts.prepares, 1);

    m_pManager->pushbackReleaseImageset(set);
    ASSERT_TRUE(framesUntil([&] { return m_pManager->isPooled("ui_main.json"); }));
    m_pManager->updateDelayResource(4999);
    EXPECT_TRUE(m_pManager->isPooled("ui_main.json"));
    m_pManager->updateDelayResource(1);
    EXPECT_FALSE(m_pManager->isPooled("ui_main.json"));
    EXPECT_EQ(textures.counts.destroyed, 1);
}

// A set whose file is missing never loads, so its release never comes; its prepare event ends
// instead of reading the file again every frame.
TEST_F(GUIImagesetRelease, ASetThatNeverLoadsStaysQueued)
{
    GUIImageset* set = m_pManager->createImageset("absent.json", false);
    std::atomic<bool> ended = false;
    m_stream.AddRequest(new WatchedPrepareEvent(set, ended), false);
    m_pManager->pushbackReleaseImageset(set);
    ASSERT_TRUE(framesUntil([&] { return ended.load(); }));
    for (int frame = 0; frame < 3; ++frame)
    {
        m_stream.RespondEvents();
        m_pManager->handleImagesetRelease();
    }
    EXPECT_EQ(m_pManager->getReleaseQueueSize(), 1u);
    EXPECT_EQ(m_pManager->findImageSetByName("absent.json"), set);
    EXPECT_EQ(m_stream.GetRespondCount(), 0);
}

// Read on the stream thread, a texture that cannot be read is tried once and given up: the
// set loads without it rather than reading it again every frame.
TEST_F(GUIImagesetRelease, ATextureThatCannotBeReadIsGivenUpOnce)
{
    writeSet("ui_main.json", R"({"meta":{"image":"missing.png","size":{"w":4,"h":4}},"frames":{"a":{}}})");
    GUIImageset* set = requestLikeARenderer();
    ASSERT_TRUE(framesUntil([&] { return set->isLoaded(); }));
    EXPECT_EQ(set->GetTexture(), nullptr);
    EXPECT_EQ(textures.counts.destroyed, 1);
    EXPECT_LE(textures.counts.prepares, 2);
}

// A set destroyed while its texture waits on the stream thread cancels the load: neither step
// touches the texture, which goes with the set (the sanitizer build checks the memory).
TEST_F(GUIImagesetRelease, DestroyingASetWithAPendingTextureLoadRunsNoLaterStep)
{
    std::atomic<bool> open{false};
    m_stream.AddRequest(new GateEvent(open), false);
    GUIImageset* set = m_pManager->createImageset("ui_main.json", false);
    EXPECT_FALSE(set->load());
    ASSERT_NE(set->GetTexture(), nullptr);
    EXPECT_TRUE(AsyncImageLoader::Instance()->isPending(set, "ui.png"));
    EXPECT_TRUE(m_pManager->releaseResource(set, false));
    EXPECT_EQ(textures.counts.destroyed, 1);
    open = true;
    ASSERT_TRUE(waitUntil([&] {
        m_stream.RespondEvents();
        return m_stream.GetUnfinishedRequestCount() == 0 && m_stream.GetRespondCount() == 0;
    }));
    EXPECT_EQ(textures.counts.prepares, 0);
    EXPECT_EQ(textures.counts.loads, 0);
}

// Renderers of one set post its prepare event once, whatever they are told twice; the image is
// resolved at the first draw after the set has loaded.
TEST_F(GUIImagesetRelease, RenderersOfOneSetPostOnePrepareEvent)
{
    std::atomic<bool> open{false};
    m_stream.AddRequest(new GateEvent(open), false);
    // The worker holds the gate.
    ASSERT_TRUE(waitUntil([&] { return m_stream.GetRequestCount() == 0; }));
    GUIRenderImage first;
    GUIRenderImage second;
    first.SetImageName("set:ui_main.json image:btn");
    first.SetImageName("set:ui_main.json image:btn");
    second.SetImageName("set:ui_main.json image:btn");
    EXPECT_EQ(m_stream.GetRequestCount(), 1);
    EXPECT_EQ(first.GetImageset(), second.GetImageset());
    EXPECT_EQ(first.GetImage(), nullptr);
    open = true;
    ASSERT_TRUE(framesUntil([&] { return first.GetImageset()->isLoaded(); }));
    EXPECT_TRUE(first.DrawColoured(nullptr, Rect(0, 0, 4, 4), 0xFFFFFFFFu, 0, 0, 0, nullptr, MWT_NONE, 0));
    EXPECT_EQ(first.GetImageSize(), Vector2(4, 4));
}
}
