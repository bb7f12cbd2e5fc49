// The effect a window shows over itself, through the effect system manager: its name, its node
// over the window's rectangle, its end, and the wait for a file still downloading.
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/guiwindow/GUIWindowDrawFixture.h"
#include "tests/support/RecordingDownloads.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace ZEPH
{
namespace
{
// An effect without layers, of the file format's current version.
std::string layerlessEffect()
{
    EffectBytes bytes;
    bytes.u32(0x1000A).text("window glow").u32(0);
    bytes.vec3(Vector3(Box::EMPTY_MIN, Box::EMPTY_MIN, Box::EMPTY_MIN));
    bytes.vec3(Vector3(-Box::EMPTY_MIN, -Box::EMPTY_MIN, -Box::EMPTY_MIN));
    return bytes.u8(1).u32(0).u32(0).str();
}

// Downloads that never end unless told.
class EndlessDownloads : public RecordingDownloads
{
public:
    bool isDownloading(const String&) override { return downloading; }
    bool downloading = true;
};
}

class GUIWindowEffectTest : public GUIWindowDrawTest
{
protected:
    void SetUp() override
    {
        GUIWindowDrawTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pEffects = Singleton<EffectSystemManager>::create();
        m_effectFile = (gameFolder() + "/glow.effect").c_str();
    }
    void TearDown() override
    {
        if (m_pStream)
        {
            m_pStream->Shutdown();
            m_pStream.reset();
        }
        if (m_pRenderer != nullptr)
        {
            // The windows' effects go back to the manager first.
            m_pWindows->DestroyAllGUIWindows();
            m_pWindows->CleanDeadPool();
            Singleton<EffectSystemManager>::destroy();
        }
        GUIWindowDrawTest::TearDown();
    }
    void writeEffectFile() const { writeGameFile("glow.effect", layerlessEffect()); }
    void startStreamThread()
    {
        m_pStream = std::make_unique<StreamThread>();
        m_pStream->Startup();
    }
    // Answers the stream thread until the condition holds, for a few seconds at most.
    bool answerUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1000 && !done(); ++i)
        {
            m_pStream->RespondEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Until nothing is left in the thread's queues.
    bool answerAll()
    {
        return answerUntil([this] { return m_pStream->GetUnfinishedRequestCount() == 0 && m_pStream->GetRespondCount() == 0; });
    }
    // A window whose effect file downloads, waiting for it.
    GUIWindow* waitingGlow()
    {
        startStreamThread();
        GUIWindow* glow = window(nullptr, "glow", Rect(8, 8, 40, 24));
        EXPECT_EQ(glow->PlayEffect1(m_effectFile), 0.0f);
        EXPECT_NE(glow->GetPendingEffectEvent(), nullptr);
        return glow;
    }
    std::size_t sceneNodes() const { return SceneManager::Instance()->getRootSceneNode()->getChildren().size(); }

    GUIString m_effectFile;
    EffectSystemManager* m_pEffects = nullptr;
    std::unique_ptr<StreamThread> m_pStream;
};

TEST_F(GUIWindowEffectTest, AnEffectIsNamedForItsWindowAndItsNodeFollowsTheRectangle)
{
    FAIL_WITHOUT_DISPLAY();
    writeEffectFile();
    GUIWindow* glow = window(nullptr, "glow", Rect(8, 8, 40, 24));
    const std::size_t nodesBefore = sceneNodes();
    glow->PlayEffect1(m_effectFile);
    const std::shared_ptr<EffectSystem>& effect = glow->GetEffect();
    ASSERT_NE(effect, nullptr);
    const std::string name = effect->getName().c_str();
    EXPECT_EQ(name.rfind("GUIEffect_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 5), "_glow");
    EXPECT_EQ(m_pEffects->getEffectSystem(effect->getName()), effect.get());
    EXPECT_TRUE(effect->isUI());
    ASSERT_NE(glow->GetEffectNode(), nullptr);
    EXPECT_EQ(sceneNodes(), nodesBefore + 1);
    EXPECT_EQ(effect->getParentSceneNode(), glow->GetEffectNode());

    // Half way along the bottom edge, one window in size.
    EXPECT_EQ(glow->GetEffectNode()->getLocalPosition(), Vector3(24, 24, 0));
    EXPECT_EQ(glow->GetEffectNode()->getLocalScaling(), Vector3(32, 16, 1));
    glow->SetArea(UDim(0, 16), UDim(0, 0), UDim(0, 16), UDim(0, 32));
    glow->SetEffectOffset(Vector3(0.5f, -0.5f, 0.0f));
    glow->SetEffectScale(Vector2(2, 1));
    glow->Update(16);
    EXPECT_EQ(glow->GetEffectNode()->getLocalPosition(), Vector3(32, 16, 0));
    EXPECT_EQ(glow->GetEffectNode()->getLocalScaling(), Vector3(32, 32, 1));

    // Drawn after the window: a task over its rectangle, which draws the effect queues when the
    // render manager flushes.
    glow->Render();
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_TRUE(queued()[0].isCustomRenderTask);
    beginTarget(Color(0, 0, 0, 1));
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(queued().empty());

    // Too short a name changes nothing.
    EXPECT_EQ(glow->SetEffectName("a.effec"), 0.0f);
    EXPECT_EQ(glow->GetEffect(), effect);

    const String effectName = effect->getName();
    glow->UnprepareEffect();
    EXPECT_EQ(glow->GetEffect(), nullptr);
    EXPECT_EQ(m_pEffects->getEffectSystem(effectName), nullptr);
    EXPECT_EQ(sceneNodes(), nodesBefore);
}

TEST_F(GUIWindowEffectTest, AFileThatIsNeitherThereNorDownloadingGivesNoEffectAndNoWait)
{
    FAIL_WITHOUT_DISPLAY();
    RecordingDownloads downloads;
    startStreamThread();
    GUIWindow* glow = window(nullptr, "glow", Rect(8, 8, 40, 24));
    EXPECT_EQ(glow->PlayEffect1(m_effectFile), 0.0f);
    EXPECT_EQ(glow->GetEffect(), nullptr);
    EXPECT_EQ(glow->GetPendingEffectEvent(), nullptr);
}

TEST_F(GUIWindowEffectTest, AnEffectWhoseFileArrivesLaterIsShownOnceItIsThere)
{
    FAIL_WITHOUT_DISPLAY();
    EndlessDownloads downloads;
    GUIWindow* glow = waitingGlow();
    // Checked again while missing.
    for (int i = 0; i < 5; ++i)
    {
        m_pStream->RespondEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(glow->GetEffect(), nullptr);
    EXPECT_NE(glow->GetPendingEffectEvent(), nullptr);
    writeEffectFile();
    EXPECT_TRUE(answerUntil([glow] { return glow->GetEffect() != nullptr; }));
    EXPECT_EQ(glow->GetPendingEffectEvent(), nullptr);
}

TEST_F(GUIWindowEffectTest, AWindowDestroyedWhileItsFileDownloadsEndsTheWaitWithoutEffect)
{
    FAIL_WITHOUT_DISPLAY();
    EndlessDownloads downloads;
    GUIWindow* glow = waitingGlow();
    m_pWindows->DestroyGUIWindow(glow);
    m_pWindows->CleanDeadPool();
    writeEffectFile();
    // The wait answers once more and ends: nothing is left in the thread's queues.
    EXPECT_TRUE(answerAll());
}

TEST_F(GUIWindowEffectTest, ANewEffectFileNameEndsTheWaitForTheOldOne)
{
    FAIL_WITHOUT_DISPLAY();
    EndlessDownloads downloads;
    GUIWindow* glow = waitingGlow();
    downloads.downloading = false;
    glow->PlayEffect1(GUIString((gameFolder() + "/other.effect").c_str()));
    EXPECT_EQ(glow->GetPendingEffectEvent(), nullptr);
    writeEffectFile();
    EXPECT_TRUE(answerAll());
    EXPECT_EQ(glow->GetEffect(), nullptr);
}
}
