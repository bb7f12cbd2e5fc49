/*
 * Loads animations from JSON into GUIAnimatMgr and plays them in a GUIAnimateWindow, checking the
 * image, alpha and play state after each draw. Time comes from FixedFrameTime, which the fixture
 * hands to GUISystem as its root link, so one DrawSelf advances the animation by the length the
 * test has set. The usual order is to load the text, make a player for an id, then draw. PlayTime
 * counts for each image, not for the whole animation. A draw shows the state reached before its
 * own time is added.
 */
#include "engine/gui/GUISystem.h"
#include "engine/guiwidget/GUIAnimatMgr.h"
#include "engine/guiwidget/GUIAnimateWindow.h"
#include "engine/resource/FileResourceManager.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

namespace
{
using namespace ZEPH;

// Frames of a chosen length.
class FixedFrameTime : public GUIRootLink
{
public:
    bool isFixedAspect() const override { return false; }
    std::uint32_t getRealHeight() const override { return 640; }
    bool getEnableUIRenderStageBlend() const override { return false; }
    // Read from the member on each call, so a test can change the frame length between two draws.
    std::uint32_t getFrameTime() const override { return milliseconds; }

    std::uint32_t milliseconds = 50;
};

// Wraps the given objects in the list the loader reads. The caller supplies the commas between
// them, and nothing is escaped or checked, which lets tests pass broken text too.
ZEPH::String config(const char* animations)
{
    return ZEPH::String("{\"AnimateConfig\":[") + animations + "]}";
}

class GUIAnimateTest : public GUIWidgetFixture
{
protected:
    GUIAnimateTest()
    {
        LogCapture::install();
        Singleton<GUISystem>::create()->SetRootLink(&m_frameTime);
        m_pAnimations = Singleton<GUIAnimatMgr>::create();
    }
    ~GUIAnimateTest() override
    {
        // Windows go first, dead pool included, so that none outlives the animations it plays or
        // the system that supplies its frame time. m_frameTime is a member and so is still alive
        // while GUISystem is destroyed.
        m_pManager->DestroyAllGUIWindows();
        m_pManager->CleanDeadPool();
        Singleton<GUIAnimatMgr>::destroy();
        Singleton<GUISystem>::destroy();
    }

    // The animation must be loaded before this is called, as the tests do. They then draw without
    // calling play(): setting the id is enough to have it playing.
    GUIAnimateWindow* player(std::int32_t id)
    {
        auto* window = makeWidget<GUIAnimateWindow>("anim", "Animate");
        window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 64), UDim(0, 64));
        window->SetAnimateID(id);
        return window;
    }

    FixedFrameTime m_frameTime;
    GUIAnimatMgr* m_pAnimations = nullptr;
};

TEST_F(GUIAnimateTest, AlphasBecomeFrameColourBytes)
{
    const struct
    {
        double alpha;
        std::uint32_t byte;
    } cases[] = {{0.5, 128}, {1.2, 255}, {-1.0, 0}, {1.0, 255}, {0.0, 0}};
    // Alpha goes into the top byte over white. 0.5 of 255 is 127.5 and must give 128, so
    // 0x80FFFFFF, which cutting the fraction off would miss. Values outside 0 to 1 are clamped.
    for (const auto& each : cases)
        EXPECT_EQ(GUIAnimate::colourOfAlpha(each.alpha), each.byte << 24 | 0xFFFFFFu) << each.alpha;
}

TEST_F(GUIAnimateTest, ADuplicateIdKeepsTheFirstAndMissingMembersReadAsNothing)
{
    ASSERT_TRUE(m_pAnimations->loadConfigText(
        ZEPH::String("\xEF\xBB\xBF") + config(R"({"Id":3,"Name":"first","PlayTime":100,"Loop":1,"Image":[{"Name":"a/b","Alpha":0.5}]},
                                {"Id":3,"Name":"second"},{"Name":"bare"})")));
    const GUIAnimate* first = m_pAnimations->GetAnimatById(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, GUIString("first"));
    EXPECT_FALSE(first->loop) << "only the JSON true loops";
    ASSERT_EQ(first->frames.size(), 1u);
    EXPECT_EQ(first->frames[0].imageName, GUIString("a/b"));
    // An entry without an Id is stored under 0.
    const GUIAnimate* bare = m_pAnimations->GetAnimatById(0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->playTime, 0u);
    EXPECT_TRUE(bare->frames.empty());
    EXPECT_FALSE(m_pAnimations->loadConfigText("{\"AnimateConfig\":["));
    // Deep nesting is refused without exhausting the stack.
    EXPECT_FALSE(m_pAnimations->loadConfigText(String(200000, '[')));
    // Ids 3 and 0: neither the duplicate nor the two refused texts added or removed anything.
    EXPECT_EQ(m_pAnimations->GetAnimatCount(), 2u);
}

TEST_F(GUIAnimateTest, AFileIsReadOnceAndAMissingOrBrokenOneIsLogged)
{
    TempFolder tree;
    TestRootPaths roots{tree.str("game/"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"mygame"};
    tree.write("game/Media/GUI/anim.json", config(R"({"Id":1,"PlayTime":10})").c_str());
    m_pAnimations->zephConfig("Media/GUI/anim.json");
    ASSERT_NE(m_pAnimations->GetAnimatById(1), nullptr);
    // The new content carries another id, so a second read of the path would show up as animation
    // 2.
    tree.write("game/Media/GUI/anim.json", config(R"({"Id":2,"PlayTime":10})").c_str());
    m_pAnimations->zephConfig("Media/GUI/anim.json");
    EXPECT_EQ(m_pAnimations->GetAnimatById(2), nullptr) << "the same path is not read again";

    tree.write("game/Media/GUI/broken.json", "{\"AnimateConfig\":[{");
    m_pAnimations->zephConfig("Media/GUI/missing.json");
    m_pAnimations->zephConfig("Media/GUI/broken.json");
    EXPECT_EQ(LogCapture::countContaining("Media/GUI/missing.json not exist!"), 1u);
    EXPECT_EQ(LogCapture::countContaining("Media/GUI/broken.json parse error!"), 1u);
    EXPECT_EQ(m_pAnimations->GetAnimatCount(), 1u) << "what was loaded stays";
}

TEST_F(GUIAnimateTest, ThreeFramesStopAfterTheirTimeOnTheLastFrame)
{
    ASSERT_TRUE(m_pAnimations->loadConfigText(config(
        R"({"Id":5,"PlayTime":100,"Image":[{"Name":"s/one","Alpha":1},{"Name":"s/two","Alpha":1},{"Name":"s/three","Alpha":1}]})")));
    GUIAnimateWindow* window = player(5);
    // Six frames of 50 ms: 300 ms.
    for (int frame = 0; frame < 5; ++frame)
    {
        // After the fifth draw 250 of the 300 ms have passed, so it is still playing. The sixth
        // reaches 300 and stops it.
        window->DrawSelf();
        EXPECT_TRUE(window->GetPlayState().playing) << frame;
    }
    window->DrawSelf();
    EXPECT_FALSE(window->GetPlayState().playing);
    window->DrawSelf();
    EXPECT_EQ(window->GetRenderImage().GetImageName(), GUIString("s/three"));
}

TEST_F(GUIAnimateTest, FramesOfAlphaZeroAndOneFadeTheWindowIn)
{
    ASSERT_TRUE(m_pAnimations->loadConfigText(
        config(R"({"Id":6,"PlayTime":100,"Loop":true,"Image":[{"Name":"s/a","Alpha":0},{"Name":"s/b","Alpha":1}]})")));
    GUIAnimateWindow* window = player(6);
    m_frameTime.milliseconds = 100;
    // One draw uses up the first image's whole 100 ms but still shows that image's alpha of 0.
    window->DrawSelf();
    EXPECT_FLOAT_EQ(window->GetAlpha(), 0.0f);
    m_frameTime.milliseconds = 25;
    // The second image fades from its predecessor's alpha, 0, to its own, 1. Each value trails by
    // a draw: the first 25 ms are seen as 0.25 only in the second draw.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (float alpha : expected)
    {
        window->DrawSelf();
        EXPECT_FLOAT_EQ(window->GetAlpha(), alpha);
    }
    EXPECT_TRUE(window->GetPlayState().playing) << "it loops";
}

TEST_F(GUIAnimateTest, PauseThenPlayGoesOnFromThePausedFrameAndPlayStartsAgain)
{
    ASSERT_TRUE(m_pAnimations->loadConfigText(config(
        R"({"Id":7,"PlayTime":100,"Image":[{"Name":"s/one","Alpha":1},{"Name":"s/two","Alpha":1},{"Name":"s/three","Alpha":1}]})")));
    GUIAnimateWindow* window = player(7);
    m_frameTime.milliseconds = 100;
    window->DrawSelf();
    window->pause();
    window->DrawSelf();
    // The draw before the pause moved on to the second image, and the paused draw left the index
    // there even though it showed the third.
    EXPECT_EQ(window->GetPlayState().frameIndex, 1);
    EXPECT_EQ(window->GetRenderImage().GetImageName(), GUIString("s/three")) << "paused shows the last frame";
    // The property resumes at the kept index, whereas play() below goes back to the first image.
    window->SetProperty("Play", "true");
    window->DrawSelf();
    EXPECT_EQ(window->GetRenderImage().GetImageName(), GUIString("s/two"));
    window->play();
    EXPECT_EQ(window->GetPlayState().frameIndex, 0);
    window->DrawSelf();
    EXPECT_EQ(window->GetRenderImage().GetImageName(), GUIString("s/one"));
    GUIString id;
    EXPECT_TRUE(window->GetProperty("AnimateID", id));
    EXPECT_EQ(id, GUIString("7"));
}
}
