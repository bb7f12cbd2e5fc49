#include <CEGUI/AnimationManager.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <gtest/gtest.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <memory>
#include <string>

// Animations a downloaded game's looknfeel file gives its widgets, started by the widgets' events.
namespace
{
// Each look's animation starts, or finishes, when its window is shown.
const char* const AnimatedLooks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Anim/Plain"><StateImagery name="Enabled" /><StateImagery name="Disabled" /></WidgetLook>
  <WidgetLook name="Anim/StartsItself">
    <AnimationDefinition name="Again" duration="1" replayMode="once">
      <Affector property="Alpha" interpolator="float"><KeyFrame position="0" value="0" /><KeyFrame position="1" value="1" /></Affector>
      <Subscription event="Shown" action="Start" />
      <Subscription event="AnimationStarted" action="Start" />
    </AnimationDefinition>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Anim/EndsAtOnce">
    <AnimationDefinition name="Instant" duration="0" replayMode="once">
      <Subscription event="Shown" action="Start" />
      <Subscription event="AnimationEnded" action="Start" />
    </AnimationDefinition>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Anim/SwapsLook">
    <AnimationDefinition name="Swap" duration="1" replayMode="once">
      <Affector property="Alpha" interpolator="float"><KeyFrame position="0" value="1" /><KeyFrame position="1" value="0.5" /></Affector>
      <Affector property="LookNFeel" interpolator="String"><KeyFrame position="0" value="Anim/SwapsLook" /><KeyFrame position="1" value="Anim/Plain" /></Affector>
      <Affector property="Alpha" interpolator="float"><KeyFrame position="0" value="1" /><KeyFrame position="1" value="0.25" /></Affector>
      <Subscription event="Shown" action="Finish" />
    </AnimationDefinition>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Anim/Starts">
    <AnimationDefinition name="Once" duration="1" replayMode="once">
      <Subscription event="Shown" action="Start" />
    </AnimationDefinition>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Anim/StartsAndEnds">
    <AnimationDefinition name="Instant" duration="0" replayMode="once">
      <Subscription event="Shown" action="Start" />
    </AnimationDefinition>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

// The look of a finished fade whose duration and key frame times are the case's.
std::string fadeLook(const std::string& name, const char* duration, const char* keyFrameTime)
{
    return "<Falagard version=\"7\"><WidgetLook name=\"" + name + "\"><AnimationDefinition name=\"Fade\" duration=\"" +
           duration + "\" replayMode=\"once\"><Affector property=\"Alpha\" interpolator=\"float\">" +
           "<KeyFrame position=\"0\" value=\"1\" /><KeyFrame position=\"" + keyFrameTime +
           "\" value=\"0.5\" /></Affector><Subscription event=\"Shown\" action=\"Finish\" /></AnimationDefinition>" +
           "<StateImagery name=\"Enabled\" /><StateImagery name=\"Disabled\" /></WidgetLook></Falagard>";
}

class LookAnimationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_system = std::make_unique<NullSystem>();
        getWindowRendererFactoryModule().registerAllFactories();
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(AnimatedLooks);
    }

    void TearDown() override
    {
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
        m_system.reset();
    }

    // A hidden window of the look, shown by the case.
    static CEGUI::Window* hiddenWindow(const char* look)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
        window->setWindowRenderer("Core/Default");
        window->hide();
        window->setLookNFeel(look);
        return window;
    }

    bool loggedError(const std::string& part)
    {
        for (const NullSystem::Line& line : m_system->logged())
            if (line.second == CEGUI::Errors && line.first.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<NullSystem> m_system;
};
}

// An animation whose own start or end starts it again recursed until the stack overflowed; it
// now runs once, with the refused restart logged.
TEST_F(LookAnimationsTest, AnimationStartedByItsOwnEventsRunsOnce)
{
    for (const char* look : {"Anim/StartsItself", "Anim/EndsAtOnce"})
    {
        SCOPED_TRACE(look);
        m_system->logged().clear();
        CEGUI::Window* window = hiddenWindow(look);
        int started = 0;
        window->subscribeEvent("AnimationStarted", [&](const CEGUI::EventArgs&) {
            ++started;
            return false;
        });
        window->show();
        EXPECT_GE(started, 1);
        EXPECT_LE(started, 32) << "the restarts nest only a few deep";
        EXPECT_TRUE(loggedError("inside its own events"));
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
    }
}

// An animation that changes its window's look has its instance destroyed by the look it leaves
// while it applies its values: the rest of its values and its end ran on the freed instance.
TEST_F(LookAnimationsTest, AnimationThatChangesItsWindowsLookEndsCleanly)
{
    CEGUI::Window* window = hiddenWindow("Anim/SwapsLook");
    ASSERT_EQ(CEGUI::AnimationManager::getSingleton().getNumAnimationInstances(), 1u);
    window->show();
    EXPECT_EQ(window->getLookNFeel(), "Anim/Plain");
    EXPECT_EQ(CEGUI::AnimationManager::getSingleton().getNumAnimationInstances(), 0u);
    EXPECT_FLOAT_EQ(window->getAlpha(), 0.5f) << "no value is applied past the one that ended the instance";
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

// A window destroyed by a handler of its animation's start (a script's subscriber) takes the
// instance that is still starting; one without duration then ended on the freed instance.
TEST_F(LookAnimationsTest, WindowDestroyedWhileItsAnimationStartsEndsCleanly)
{
    for (const char* look : {"Anim/Starts", "Anim/StartsAndEnds"})
    {
        SCOPED_TRACE(look);
        CEGUI::Window* window = hiddenWindow(look);
        int ended = 0;
        window->subscribeEvent("AnimationStarted", [window](const CEGUI::EventArgs&) {
            CEGUI::WindowManager::getSingleton().destroyWindow(window);
            return true;
        });
        window->subscribeEvent("AnimationEnded", [&](const CEGUI::EventArgs&) {
            ++ended;
            return true;
        });
        window->show();
        EXPECT_EQ(CEGUI::AnimationManager::getSingleton().getNumAnimationInstances(), 0u);
        EXPECT_EQ(ended, 0) << "the destroyed window hears nothing more of the animation";
    }
}

// Durations and key frame times from the file: a negative duration had the finish throw out of
// the window's event (out of a script's show or the client's input); it is refused as no duration.
// A time that is no finite number refuses the file, and nothing of the look it was building stays.
TEST_F(LookAnimationsTest, DurationsAndKeyFrameTimesOutsideTheirRangeAreRefused)
{
    struct Case
    {
        const char* duration;
        const char* keyFrameTime;
        float finalAlpha;
    };
    const Case cases[] = {
        {"1", "1", 0.5f},  // a fade as meant
        {"-1", "1", 1.0f}, // no duration: the finish applies the start
        {"1", "-1", 1.0f}, // a key frame before the start is never reached
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.duration) + " " + c.keyFrameTime);
        const std::string name = "Anim/Fade" + std::to_string(n++);
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(
            fadeLook(name, c.duration, c.keyFrameTime));
        CEGUI::Window* window = hiddenWindow(name.c_str());
        EXPECT_NO_THROW(window->show());
        EXPECT_EQ(window->getAlpha(), c.finalAlpha);
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
    }
    EXPECT_TRUE(loggedError("negative duration"));

    for (const char* time : {"nan", "inf", "1e39"})
    {
        SCOPED_TRACE(time);
        for (const bool ofDuration : {true, false})
        {
            const std::string name = std::string("Anim/Unread") + time + (ofDuration ? "Duration" : "KeyFrame");
            EXPECT_THROW(CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(
                             ofDuration ? fadeLook(name, time, "1") : fadeLook(name, "1", time)),
                         CEGUI::InvalidRequestException);
            EXPECT_FALSE(CEGUI::WidgetLookManager::getSingleton().isWidgetLookAvailable(name));
        }
    }
}
