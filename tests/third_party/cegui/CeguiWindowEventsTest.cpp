/*
 * Drives a GUI context with injected mouse, touch and draw calls and checks which windows hear
 * which events, in what order, and what a redraw rebuilds. The base fixture builds a small window
 * tree on the null system; its subscribers append to one shared list, so a comparison with that
 * list checks order, repeats and silence at once. Two fixtures derive from it: one adds siblings
 * and records z-order changes, the other replaces the tree with windows that count their polygon
 * rebuilds. Many tests clear the list after positioning the mouse, because that move fires events
 * of its own.
 */
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/GlobalEventSet.h>
#include <CEGUI/RendererModules/Null/GeometryBuffer.h>
#include <CEGUI/System.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/TplWindowRendererFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererManager.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CEGUI::Vector2f;
using Heard = std::vector<std::string>;

// A window that counts the rebuilds of its polygons and the rendering notifications around them.
class RebuildCountingWindow : public CEGUI::Window
{
public:
    // The factory template registers the window under this name, and make() creates it by the same
    // name.
    static const CEGUI::String WidgetTypeName;
    RebuildCountingWindow(const CEGUI::String& type, const CEGUI::String& name) : Window(type, name) {}
    void updateClipPolygons() override
    {
        ++rebuilds;
        // Latches: one rebuild outside the rendering notifications turns it false, and later
        // rebuilds inside them do not turn it back. A test that wants a fresh answer sets it to
        // true again.
        rebuiltWhileRendering = rebuiltWhileRendering && rendering;
        Window::updateClipPolygons();
    }
    int rebuilds = 0;
    bool rendering = false;
    bool rebuiltWhileRendering = true;

protected:
    void onRenderingStarted(CEGUI::WindowEventArgs& e) override
    {
        // Raised before the base class is called and, in onRenderingEnded(), lowered before it
        // too, so a rebuild counts as in time only between the two notifications.
        rendering = true;
        Window::onRenderingStarted(e);
    }
    void onRenderingEnded(CEGUI::WindowEventArgs& e) override
    {
        rendering = false;
        Window::onRenderingEnded(e);
    }
};
const CEGUI::String RebuildCountingWindow::WidgetTypeName("RebuildCountingWindow");

// The look of a UI mask that is used but not shown.
class HiddenMaskRenderer : public CEGUI::WindowRenderer
{
public:
    static const CEGUI::String TypeName;
    explicit HiddenMaskRenderer(const CEGUI::String& type) : WindowRenderer(type) {}
    void render() override {}
    // Together with isDisplayUIMask() this makes the window a mask that is not itself shown, which
    // is the case the hidden mask test draws.
    bool isUIMask() const override { return true; }
    bool isDisplayUIMask() const override { return false; }
    // Without a look: the whole window.
    CEGUI::Rectf getUnclippedInnerRect() const override { return d_window->getUnclippedOuterRect().get(); }
};
const CEGUI::String HiddenMaskRenderer::TypeName("HiddenMaskRenderer");

// An 800 x 600 root in the default context holding "p" (0, 0, 400, 400), which holds "c"
// (100, 100, 100, 100); "c" passes unhandled mouse input to "p". Subscribers record what they
// hear as "window:event" and leave it unhandled unless told.
class WindowEventsTest : public ::testing::Test
{
protected:
    // The system comes first because the managers used here belong to it. The root is set on the
    // context before the other windows are attached, and both children are placed in absolute
    // pixels.
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_system = std::make_unique<NullSystem>(&m_provider, CEGUI::Sizef(800, 600));
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<RebuildCountingWindow>>();
        m_root = make("DefaultWindow", "root", 0, 0, 800, 600, nullptr);
        context().setRootWindow(m_root);
        // With "p" at the origin, "c" covers 100 to 200 on both axes of the screen. So (150, 150)
        // lies in "c", (300, 300) only in "p" and the root, and a point past 400 only in the root.
        m_parent = make("DefaultWindow", "p", 0, 0, 400, 400, m_root);
        m_child = make("DefaultWindow", "c", 100, 100, 100, 100, m_parent);
        // Only "c" passes its input on here. A test that expects the root to hear something turns
        // this on for "p" as well.
        m_child->setMouseInputPropagationEnabled(true);
    }

    void TearDown() override
    {
        // Some of them are on the global set, which outlives the windows.
        for (CEGUI::Event::Connection& connection : m_connections)
            connection->disconnect();
        // The windows are not destroyed one by one; those a test has left go with the system. The
        // handlers are disconnected before that, since some of them write into locals of a test
        // that has already ended.
        m_system.reset();
    }

    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    static CEGUI::Window* make(const char* type, const char* name, float x, float y, float w, float h,
                               CEGUI::Window* parent)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        window->setArea(CEGUI::UVector2(cegui_absdim(x), cegui_absdim(y)),
                        CEGUI::USize(cegui_absdim(w), cegui_absdim(h)));
        // A null parent leaves the window unattached, as for the root, which is handed to the
        // context instead.
        if (parent != nullptr)
            parent->addChild(window);
        return window;
    }

    // Subscribes one recorder for each name. With handles set, the recorder reports the event as
    // handled, which ends its way up to the parent. The names are captured by value, as the
    // handler outlives the arguments.
    void listen(CEGUI::EventSet& set, const std::string& who, const std::vector<std::string>& names,
                bool handles = false)
    {
        for (const std::string& name : names)
            m_connections.push_back(set.subscribeEvent(name, [this, who, name, handles](const CEGUI::EventArgs&) {
                m_heard.push_back(who + ":" + name);
                return handles;
            }));
    }

    // The order of these three calls does not decide the order in the list: that follows the
    // event's way from window to window.
    void listenOnWindows(const std::vector<std::string>& names)
    {
        listen(*m_child, "c", names);
        listen(*m_parent, "p", names);
        listen(*m_root, "root", names);
    }

    CEGUI::DefaultResourceProvider m_provider;
    std::unique_ptr<NullSystem> m_system;
    CEGUI::Window* m_root = nullptr;
    CEGUI::Window* m_parent = nullptr;
    CEGUI::Window* m_child = nullptr;
    // What the subscribers heard, oldest first, across all windows and the global set.
    Heard m_heard;
    // Connections that TearDown() ends; a handler that must stop earlier, as in the table of mouse
    // actions, is kept in a local list instead.
    std::vector<CEGUI::Event::Connection> m_connections;
};

TEST_F(WindowEventsTest, PressReleaseClickAndDoubleClickFireTheirEventsInOrderBeforeTheParent)
{
    struct Case
    {
        const char* what;
        std::function<bool()> inject;
        std::vector<std::string> names;
    };
    // The right button: the left one's activation would count the press handled.
    const Case cases[] = {
        {"press", [] { return context().injectMouseButtonDown(CEGUI::RightButton); },
         {"MouseButtonDown", "WindowTouchDown", "MouseButtonDownPlay2dSound"}},
        {"release", [] { return context().injectMouseButtonUp(CEGUI::RightButton); },
         {"MouseButtonUp", "WindowTouchUp", "MouseButtonUpPlay2dSound"}},
        {"click", [] { return context().injectMouseButtonClick(CEGUI::RightButton); },
         {"MouseClick", "WindowClick", "MouseClickPlay2dSound"}},
        {"double click", [] { return context().injectMouseButtonDoubleClick(CEGUI::RightButton); },
         {"MouseDoubleClick", "WindowDoubleClick"}},
    };
    // Puts the mouse over "c" before any button is injected, since the buttons go to the window
    // under it.
    context().injectMousePosition(150, 150);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<CEGUI::Event::Connection> connections;
        m_heard.clear();
        for (const std::string& name : c.names)
            for (CEGUI::Window* window : {m_child, m_parent})
                connections.push_back(window->subscribeEvent(name, [this, window, name](const CEGUI::EventArgs& args) {
                    // Each hears the handler's own mouse arguments.
                    EXPECT_NE(dynamic_cast<const CEGUI::MouseEventArgs*>(&args), nullptr);
                    // The window's own name goes into the entry, so a bubbled event is told apart
                    // from the first delivery.
                    m_heard.push_back(std::string(window->getName().c_str()) + ":" + name);
                    return false;
                }));
        c.inject();
        // All of the child's events come before the first of the parent's. For the press that is
        // the three "c:" entries, then the same three names with "p:", and not the two windows
        // taking turns on each name.
        Heard expected;
        for (const char* who : {"c", "p"})
            for (const std::string& name : c.names)
                expected.push_back(std::string(who) + ":" + name);
        // A release also gives the click, which the click row's subscribers are not yet on.
        EXPECT_EQ(m_heard, expected);
        // Ended after each row, so that a later row hears only its own names.
        for (CEGUI::Event::Connection& connection : connections)
            connection->disconnect();
    }
}

TEST_F(WindowEventsTest, TheGlobalSetHearsTheFourEventsOfTheEmptyNamespace)
{
    CEGUI::GlobalEventSet& global = CEGUI::GlobalEventSet::getSingleton();
    // The global set knows an event as namespace, slash, name, so an empty namespace leaves a
    // leading slash. "Window/WindowTouchDown" is listened to as well, to show that the touch
    // events do not also arrive under the "Window" namespace, while the sound event does.
    listen(global, "global", {"/WindowTouchDown", "/WindowTouchUp", "/WindowClick", "/WindowTouchMove",
                              "Window/WindowTouchDown", "Window/MouseButtonDownPlay2dSound"});
    // Otherwise the parent would fire the same events again and the global set would hear each of
    // them twice.
    m_child->setMouseInputPropagationEnabled(false);
    context().injectMousePosition(150, 150);
    // Drops the touch move that placing the mouse has just fired.
    m_heard.clear();
    context().injectMouseButtonDown(CEGUI::LeftButton);
    context().injectMouseButtonUp(CEGUI::LeftButton);
    context().injectMouseMove(5, 0);
    EXPECT_EQ(m_heard, (Heard{"global:/WindowTouchDown", "global:Window/MouseButtonDownPlay2dSound",
                              "global:/WindowTouchUp", "global:/WindowClick", "global:/WindowTouchMove"}));
}

TEST_F(WindowEventsTest, OnlyAWindowThatDoesNotContainTheMouseHearsTheOutMove)
{
    listenOnWindows({"WindowTouchMove", "MouseOutMove"});
    context().injectMousePosition(150, 150);
    ASSERT_EQ(context().getWindowContainingMouse(), m_child);
    // The child's move went up to the parent, which does not contain the mouse.
    EXPECT_EQ(m_heard, (Heard{"c:WindowTouchMove", "p:WindowTouchMove", "p:MouseOutMove"}));

    m_heard.clear();
    // The mouse leaves "c" for a spot that only "p" and the root cover. Now "p" contains it and
    // gets no out move, and "c", no longer on the event's way, hears nothing at all.
    context().injectMousePosition(300, 300);
    EXPECT_EQ(m_heard, (Heard{"p:WindowTouchMove"}));
}

TEST_F(WindowEventsTest, PressesCountToTripleClicksPastAnUncountedPressUntilTheCountIsReset)
{
    // With the child keeping its input, a "p:" entry can only come from the parent being set as
    // the window containing the mouse.
    m_child->setMouseInputPropagationEnabled(false);
    listen(*m_child, "c", {"MouseButtonDown", "MouseClick", "MouseDoubleClick", "MouseTripleClick"});
    listen(*m_parent, "p", {"MouseButtonDown", "MouseClick"});
    // However slowly the machine runs the presses.
    context().setMouseButtonMultiClickTimeout(60.0f);
    context().injectMousePosition(150, 150);
    const auto press = [] { context().injectMouseButtonDown(CEGUI::LeftButton); };
    const auto release = [] { context().injectMouseButtonUp(CEGUI::LeftButton); };
    press();
    release();
    // The parent pressed through its child, as a touch presses a view through its content.
    context().setWindowContainingMouse(m_parent);
    // Goes to the parent but leaves the child's click count alone, so the child's next press is
    // still its second.
    context().injectMouseButtonDownUncounted(CEGUI::LeftButton);
    // Set again because the setting lasts for one injection: the press above has used it up. The
    // release then gives the parent no click, as the press was not counted.
    context().setWindowContainingMouse(m_parent);
    release();
    // The second, third and fourth counted presses: a double click, a triple click, and then the
    // count starts over with a plain press.
    press();
    press();
    press();
    EXPECT_EQ(m_heard, (Heard{"c:MouseButtonDown", "c:MouseClick", "p:MouseButtonDown", "c:MouseDoubleClick",
                              "c:MouseTripleClick", "c:MouseButtonDown"}));

    m_heard.clear();
    // Forgets the press still held. Without this the release would give a click and the next press
    // would be a double click, as at the start of the test.
    context().resetMultiClick(CEGUI::LeftButton);
    release();
    press();
    EXPECT_EQ(m_heard, (Heard{"c:MouseButtonDown"})) << "no click, and a first press again";
    context().setMouseButtonMultiClickTimeout(CEGUI::GUIContext::DefaultMouseButtonMultiClickTimeout);
}

TEST_F(WindowEventsTest, EverySoundTriggerRangeFiresAllThreeSoundEvents)
{
    listen(*m_child, "c", {"MouseButtonDownPlay2dSound", "MouseButtonUpPlay2dSound", "MouseClickPlay2dSound"});
    // Every press a single one, however soon the next comes.
    m_child->setWantsMultiClickEvents(false);
    context().injectMousePosition(150, 150);
    // The expected list is the same for every range, STR_NONE included: the range set on the
    // window does not hold back any of the three events.
    for (const CEGUI::Window::SoundTriggerRange range :
         {CEGUI::Window::STR_NONE, CEGUI::Window::STR_DOWN, CEGUI::Window::STR_UP, CEGUI::Window::STR_CLICK})
    {
        SCOPED_TRACE(static_cast<int>(range));
        m_child->setTriggerRange(range);
        m_heard.clear();
        context().injectMouseButtonDown(CEGUI::LeftButton);
        context().injectMouseButtonUp(CEGUI::LeftButton);
        EXPECT_EQ(m_heard, (Heard{"c:MouseButtonDownPlay2dSound", "c:MouseButtonUpPlay2dSound",
                                  "c:MouseClickPlay2dSound"}));
    }
}

TEST_F(WindowEventsTest, AClickOnAPlainWindowWithoutSubscribersStaysUnhandled)
{
    // Checked before any click has been injected, so this is the state the context starts in.
    EXPECT_TRUE(context().isClickNotHandled());
    m_child->setMouseInputPropagationEnabled(false);
    context().injectMousePosition(150, 150);
    // A directly injected click counted itself handled in the unchanged library.
    context().setMouseClickEventGenerationEnabled(false);
    EXPECT_FALSE(context().injectMouseButtonClick(CEGUI::LeftButton));
}

TEST_F(WindowEventsTest, MouseEventsCarryTheContextsTouchId)
{
    std::vector<int> ids;
    const auto record = [&ids](const CEGUI::EventArgs& args) {
        // The cast relies on the three subscriptions below, all of which are mouse events carrying
        // MouseEventArgs.
        ids.push_back(static_cast<const CEGUI::MouseEventArgs&>(args).touchId);
        return true;
    };
    m_child->subscribeEvent(CEGUI::Window::EventMouseButtonDown, record);
    m_child->subscribeEvent(CEGUI::Window::EventMouseMove, record);
    m_child->subscribeEvent(CEGUI::Window::EventMouseButtonUp, record);
    // The subscriptions are already in place, so this move is the first entry, with the id 0 that
    // holds before any is set.
    context().injectMousePosition(150, 150);
    context().setCurrentTouchId(7);
    context().injectMouseButtonDown(CEGUI::LeftButton);
    context().injectMouseMove(2, 0);
    context().setCurrentTouchId(-3);
    context().injectMouseButtonUp(CEGUI::LeftButton);
    // In order: the placing move with 0, the press and the move with 7, the release with -3. Each
    // event takes the id current at its injection, and a negative id passes through as it is.
    EXPECT_EQ(ids, (std::vector<int>{0, 7, 7, -3}));
}

TEST_F(WindowEventsTest, LongTouchesGoToTheWindowContainingTheMouseAndUpWhileUnhandled)
{
    // Nowhere to go without a window containing the mouse.
    context().setRootWindow(nullptr);
    EXPECT_FALSE(context().injectLongTouchStart());
    context().setRootWindow(m_root);

    // Lets the unhandled start climb from "p" to the root; "c" already passes it to "p".
    m_parent->setMouseInputPropagationEnabled(true);
    listenOnWindows({"WindowLongTouchStart"});
    // Handled here, unlike the start event, which every subscriber leaves unhandled.
    listen(*m_parent, "p", {"WindowLongTouchEnd"}, true);
    listen(*m_root, "root", {"WindowLongTouchEnd"});
    std::vector<CEGUI::MouseButton> buttons;
    m_connections.push_back(m_child->subscribeEvent(CEGUI::Window::EventWindowLongTouchStart, [&buttons](const CEGUI::EventArgs& args) {
        buttons.push_back(static_cast<const CEGUI::MouseEventArgs&>(args).button);
        return false;
    }));
    context().injectMousePosition(150, 150);
    // True although nobody handled the event: the result tells that there was a window to send it
    // to, unlike the call above without a root.
    EXPECT_TRUE(context().injectLongTouchStart());
    EXPECT_EQ(m_heard, (Heard{"c:WindowLongTouchStart", "p:WindowLongTouchStart", "root:WindowLongTouchStart"}));
    // A long touch has no button of its own; its arguments name the left one.
    EXPECT_EQ(buttons, (std::vector<CEGUI::MouseButton>{CEGUI::LeftButton}));

    // The parent handles the end: the root does not hear it.
    m_heard.clear();
    EXPECT_TRUE(context().injectLongTouchEnd());
    EXPECT_EQ(m_heard, (Heard{"p:WindowLongTouchEnd"}));
}

TEST_F(WindowEventsTest, AWindowSetToContainTheMouseTakesTheNextPressReleaseOrMoveWhateverHoldsTheCapture)
{
    m_child->setMouseInputPropagationEnabled(false);
    listenOnWindows({"MouseButtonDown", "MouseButtonUp", "MouseMove"});
    context().injectMousePosition(150, 150);
    // A window has to be active before it can capture the input, so this comes before
    // captureInput().
    m_child->activate();
    ASSERT_TRUE(m_child->captureInput());
    struct Step
    {
        const char* what;
        // The window to set before the injection, or null to leave the choice to the context,
        // which then follows the capture.
        CEGUI::Window* set;
        std::function<bool()> inject;
        Heard heard;
    };
    const auto press = [] { return context().injectMouseButtonDown(CEGUI::RightButton); };
    const auto release = [] { return context().injectMouseButtonUp(CEGUI::RightButton); };
    // The steps build on each other and must stay in this order: each null step shows that the
    // window set in the step before it is no longer in force. The mouse positions matter too: "no
    // move" repeats the 170 of the step before, so nothing changes place.
    const Step steps[] = {
        {"a press on the set window", m_parent, press, {"p:MouseButtonDown"}},
        {"the next press, to the capture", nullptr, press, {"c:MouseButtonDown"}},
        {"a move on the set window", m_parent, [] { return context().injectMousePosition(160, 150); }, {"p:MouseMove"}},
        {"the next move", nullptr, [] { return context().injectMousePosition(170, 150); }, {"c:MouseMove"}},
        {"a release on the set window", m_parent, release, {"p:MouseButtonUp"}},
        // A move that goes nowhere fires nothing and ends the set window too.
        {"no move", m_parent, [] { return context().injectMousePosition(170, 150); }, {}},
        {"a release after it", nullptr, release, {"c:MouseButtonUp"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        m_heard.clear();
        if (step.set != nullptr)
            context().setWindowContainingMouse(step.set);
        step.inject();
        EXPECT_EQ(m_heard, step.heard);
    }

    // A destroyed window set to take the input is forgotten.
    m_heard.clear();
    // Nothing is injected between setting the window and destroying it, so the setting is still
    // pending. The child held the capture as well, yet the press reaches the parent, which lies
    // under the mouse at (170, 150).
    context().setWindowContainingMouse(m_child);
    CEGUI::WindowManager::getSingleton().destroyWindow(m_child);
    press();
    EXPECT_EQ(m_heard, (Heard{"p:MouseButtonDown"}));
}

TEST_F(WindowEventsTest, DestroyingAWindowReachesTheGlobalSubscriberOnceForEachWindow)
{
    Heard destroyed;
    CEGUI::GlobalEventSet& global = CEGUI::GlobalEventSet::getSingleton();
    // Writes into a local of this test. It is kept in m_connections so that TearDown() disconnects
    // it before the system destroys the root, which would otherwise report into a list that no
    // longer exists.
    m_connections.push_back(global.subscribeEvent("Window/WindowOnDestroy", [&destroyed](const CEGUI::EventArgs& args) {
        // Keeps a copy of the name, since the window itself is gone by the time the list is
        // compared.
        destroyed.emplace_back(static_cast<const CEGUI::WindowEventArgs&>(args).window->getName().c_str());
        return false;
    }));
    // Only the parent is destroyed by hand; its child goes with it.
    CEGUI::WindowManager::getSingleton().destroyWindow(m_parent);
    // Emptied before the comparison, so a second notification at the actual deletion would show up
    // as a duplicate.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    // The test fixes how often each window is reported, not which of the two comes first.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (Heard{"c", "p"}));
}

TEST_F(WindowEventsTest, APinchWithoutATouchTargetIsRefusedAndFiresNothing)
{
    listenOnWindows({"TouchPinch", "TouchRotate"});
    listen(CEGUI::GlobalEventSet::getSingleton(), "global", {"Window/TouchPinch", "Window/TouchRotate"});
    context().injectMousePosition(150, 150);
    // The mouse is over "c", but that alone does not make it the touch target, and without one
    // both calls return false.
    EXPECT_FALSE(context().injectPinch(10, 1, 2, Vector2f(120, 150), Vector2f(180, 150)));
    EXPECT_FALSE(context().injectRotation(0.5f, 1, 2, Vector2f(120, 150), Vector2f(180, 150)));
    EXPECT_TRUE(m_heard.empty());

    // A target that is destroyed is forgotten.
    context().setTouchTargetWindow(m_child);
    // Destroyed while it is the target; the context must then answer null instead of keeping the
    // old pointer.
    CEGUI::WindowManager::getSingleton().destroyWindow(m_child);
    EXPECT_EQ(context().getTouchTargetWindow(), nullptr);
}

TEST_F(WindowEventsTest, APinchIsMeasuredInTheTargetWindowsUnits)
{
    // Tilted back by 60 degrees about its horizontal centre line: half as high on the screen
    // (y 125 to 175), as wide as before.
    m_child->setRotation(CEGUI::Quaternion::eulerAnglesDegrees(60, 0, 0));
    std::vector<float> scales;
    // Reports the pinch as handled, so only the child's arguments are recorded and each injection
    // adds one scale.
    m_child->subscribeEvent(CEGUI::Window::EventTouchPinch, [&scales](const CEGUI::EventArgs& args) {
        scales.push_back(static_cast<const CEGUI::TouchEventArgs&>(args).scale);
        return true;
    });
    context().setTouchTargetWindow(m_child);
    // Upright, 40 screen pixels are 80 of the window's; across, as many.
    EXPECT_TRUE(context().injectPinch(10, 1, 2, Vector2f(150, 130), Vector2f(150, 170)));
    // The touches are 60 apart across the window, where the tilt changes nothing, so the 10 stays
    // 10.
    EXPECT_TRUE(context().injectPinch(10, 1, 2, Vector2f(120, 150), Vector2f(180, 150)));
    // Two touches on one point, or one outside the window: the screen's units.
    EXPECT_TRUE(context().injectPinch(10, 1, 2, Vector2f(150, 150), Vector2f(150, 150)));
    // At y = 300 the second touch is far below the tilted window's lower edge at 175.
    EXPECT_TRUE(context().injectPinch(10, 1, 2, Vector2f(150, 150), Vector2f(150, 300)));
    ASSERT_EQ(scales.size(), 4u);
    // The upright pinch doubles: 10 x 80 / 40 = 20. The first two values come out of a projection
    // and are compared with a tolerance; the last two are the injected 10 unchanged.
    EXPECT_NEAR(scales[0], 20.0f, 1e-3f);
    EXPECT_NEAR(scales[1], 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(scales[2], 10.0f);
    EXPECT_FLOAT_EQ(scales[3], 10.0f);
}

TEST_F(WindowEventsTest, AnUnhandledPinchIsDeliveredAfterTheRootOrTheModalWindow)
{
    m_parent->setMouseInputPropagationEnabled(true);
    listenOnWindows({"TouchPinch"});
    context().setTouchTargetWindow(m_child);
    // True means delivered, not handled: all three subscribers return false. The modal and the
    // non-propagating cases below return true in the same way.
    EXPECT_TRUE(context().injectPinch(4, 1, 2, Vector2f(120, 150), Vector2f(180, 150)));
    EXPECT_EQ(m_heard, (Heard{"c:TouchPinch", "p:TouchPinch", "root:TouchPinch"}));

    m_heard.clear();
    // The modal window is the last to hear the pinch: the root is still above "p" and "p" still
    // passes input on, but the root is left out.
    m_parent->setModalState(true);
    ASSERT_EQ(context().getModalWindow(), m_parent);
    EXPECT_TRUE(context().injectPinch(4, 1, 2, Vector2f(120, 150), Vector2f(180, 150)));
    EXPECT_EQ(m_heard, (Heard{"c:TouchPinch", "p:TouchPinch"}));

    // A window that keeps its input stops it too.
    m_heard.clear();
    m_child->setMouseInputPropagationEnabled(false);
    EXPECT_TRUE(context().injectPinch(4, 1, 2, Vector2f(120, 150), Vector2f(180, 150)));
    EXPECT_EQ(m_heard, (Heard{"c:TouchPinch"}));
}

TEST_F(WindowEventsTest, ARotationCarriesItsAngleTouchesAndNoScale)
{
    // Whole copies of the arguments, as the reference a handler gets is good only during the call.
    std::vector<CEGUI::TouchEventArgs> heard;
    m_child->subscribeEvent(CEGUI::Window::EventTouchRotate, [&heard](const CEGUI::EventArgs& args) {
        heard.push_back(static_cast<const CEGUI::TouchEventArgs&>(args));
        return true;
    });
    // Turned windows do not change the angle.
    m_child->setRotation(CEGUI::Quaternion::eulerAnglesDegrees(60, 0, 0));
    context().setTouchTargetWindow(m_child);
    // The two touch points are expected back exactly as given, in screen pixels, although the
    // target is tilted.
    EXPECT_TRUE(context().injectRotation(-0.75f, 3, 4, Vector2f(120, 150), Vector2f(180, 160)));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].angle, -0.75f);
    EXPECT_EQ(heard[0].scale, 0.0f);
    EXPECT_EQ(heard[0].touchId1, 3);
    EXPECT_EQ(heard[0].touchId2, 4);
    EXPECT_EQ(heard[0].position1, Vector2f(120, 150));
    EXPECT_EQ(heard[0].position2, Vector2f(180, 160));
    EXPECT_EQ(heard[0].window, m_child);
}

TEST_F(WindowEventsTest, AnEventIsFoundByItsWholeNameWhateverItsLengthOrSplit)
{
    // A bare set with no window behind it, so that just the lookup by name is tested.
    CEGUI::EventSet set;
    const std::string longName(64, 'x');
    // "ab" and "cd" have the same length, and the long name is there so that a lookup right only
    // for short names would fail.
    listen(set, "set", {"ab", "cd", "efg", longName});
    // Another of the same length stays held.
    set.removeEvent("cd");
    CEGUI::GlobalEventSet& global = CEGUI::GlobalEventSet::getSingleton();
    listen(global, "global", {"A/B/C", "Win/Z"});

    struct Case
    {
        std::string name;
        std::string eventNamespace;
        Heard heard;
    };
    // "abc" begins like a held name but is not one, and "cd" was removed while "ab" stayed. With
    // an empty namespace the global name starts with a slash, so "Win/Z" fired that way becomes
    // "/Win/Z" and misses the held "Win/Z", and "Z" becomes "/Z".
    const Case cases[] = {
        {"ab", "", {"set:ab"}},
        {"cd", "", {}},
        {"abc", "", {}},
        {"efg", "", {"set:efg"}},
        {longName, "", {"set:" + longName}},
        {"", "", {}},
        // The global set hears "<namespace>/<name>", however the two parts split it.
        {"C", "A/B", {"global:A/B/C"}},
        {"B/C", "A", {"global:A/B/C"}},
        {"C", "A/X", {}},
        {"Z", "Win", {"global:Win/Z"}},
        {"Win/Z", "", {}},
        {"Z", "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + " in " + c.eventNamespace);
        m_heard.clear();
        CEGUI::EventArgs args;
        // One call serves both sets: the set's own subscribers are found by the name alone, the
        // global ones by namespace and name together.
        set.fireEvent(c.name, args, c.eventNamespace);
        EXPECT_EQ(m_heard, c.heard);
    }

    m_heard.clear();
    // With both muted, neither the set's own "ab" nor the global "Win/Z" may be heard.
    set.setMutedState(true);
    global.setMutedState(true);
    CEGUI::EventArgs args;
    set.fireEvent("ab", args, "Win");
    set.fireEvent("Z", args, "Win");
    // Undone because the global set is not this test's own, while the local set ends with the
    // test.
    global.setMutedState(false);
    EXPECT_EQ(m_heard, Heard{});
}

// Records each z-order change a set hears, with the window it is about.
class ZOrderEventsTest : public WindowEventsTest
{
protected:
    void SetUp() override
    {
        // The base tree has to stand first: the siblings are added to "p" after "c", which gives
        // the order c, s0, s1, s2 from back to front.
        WindowEventsTest::SetUp();
        for (const char* name : {"s0", "s1", "s2"})
            m_siblings.push_back(make("DefaultWindow", name, 0, 0, 10, 10, m_parent));
        // Subscribed after the siblings are attached, so their arrival is not recorded. Each
        // change is then expected twice: first "global:", then "own:".
        hear(CEGUI::GlobalEventSet::getSingleton(), "global", "Window/ZOrderChanged");
        for (CEGUI::Window* window : {m_child, m_siblings[0], m_siblings[1], m_siblings[2]})
            hear(*window, "own", "ZOrderChanged");
        m_heard.clear();
    }

    void hear(CEGUI::EventSet& set, const std::string& who, const char* name)
    {
        // The entry names the window the event is about, taken from the arguments, not the set
        // that heard it.
        m_connections.push_back(set.subscribeEvent(name, [this, who](const CEGUI::EventArgs& args) {
            m_heard.push_back(who + ":" + static_cast<const CEGUI::WindowEventArgs&>(args).window->getName().c_str());
            return false;
        }));
    }

    std::vector<CEGUI::Window*> m_siblings;
};

TEST_F(ZOrderEventsTest, AMoveByLevelTellsEverySiblingOnceAndAStayTellsNobody)
{
    // Of equal levels the later lies in front: s2 goes from the front to the back.
    m_siblings[2]->setLevel(60.0f);
    // The list follows the order in which the children were added, not the new drawing order, in
    // which s2 is at the back.
    EXPECT_EQ(m_heard, (Heard{"global:c", "own:c", "global:s0", "own:s0", "global:s1", "own:s1", "global:s2",
                              "own:s2"}));
    m_heard.clear();
    // A larger level lies further back. At 60 s2 was already behind the rest, so 70 changes the
    // number but not its place, and nobody is told.
    m_siblings[2]->setLevel(70.0f);
    EXPECT_EQ(m_heard, Heard{});
}

TEST_F(ZOrderEventsTest, AMoveWithoutInvalidationStillMarksTheContextForRedraw)
{
    // Clears the redraw flag left by building the windows, so that the move below is the only
    // thing that can raise it.
    context().draw();
    ASSERT_FALSE(context().isDirty());
    m_siblings[0]->moveInFront(m_siblings[2]);
    EXPECT_TRUE(context().isDirty());
    EXPECT_EQ(m_heard, (Heard{"global:c", "own:c", "global:s0", "own:s0", "global:s1", "own:s1", "global:s2",
                              "own:s2"}));
}

TEST_F(ZOrderEventsTest, ASiblingTakenAwayByAHandlerIsNotToldAgain)
{
    // Added after the recorder on the same event, so "own:c" is already in the list when s2 is
    // taken away.
    m_connections.push_back(m_child->subscribeEvent("ZOrderChanged", [this](const CEGUI::EventArgs&) {
        // The handler may run more than once; the check keeps it from removing a sibling that has
        // already left.
        if (m_siblings[2]->getParent() != nullptr)
            m_parent->removeChild(m_siblings[2]);
        return false;
    }));
    // To the front, so a move.
    m_siblings[1]->setLevel(40.0f);
    // Taken away, s2 hears its own change once, with no parent.
    EXPECT_EQ(m_heard, (Heard{"global:c", "own:c", "global:s2", "own:s2", "global:s0", "own:s0", "global:s1",
                              "own:s1"}));
    // No longer a child of "p", s2 would not be destroyed along with it, so the test does it here.
    CEGUI::WindowManager::getSingleton().destroyWindow(m_siblings[2]);
}

// A root of seven windows of six children each, all counting their polygon rebuilds: 50 windows.
class ContextRedrawTest : public WindowEventsTest
{
protected:
    void SetUp() override
    {
        WindowEventsTest::SetUp();
        // Takes "c" along, which leaves m_parent and m_child pointing at destroyed windows. Tests
        // of this fixture must use neither them nor listenOnWindows().
        CEGUI::WindowManager::getSingleton().destroyWindow(m_parent);
        for (int i = 0; i < 7; ++i)
        {
            const std::string name = "g" + std::to_string(i);
            // The groups stand side by side 100 pixels apart and 90 wide, so they do not overlap:
            // group 3 covers x from 310 to 400 and y from 10 to 510.
            RebuildCountingWindow* group = counting(name, 10 + 100.0f * i, 10, 90, 500, m_root);
            m_groups.push_back(group);
            for (int j = 0; j < 6; ++j)
                m_windows.push_back(counting(name + "_" + std::to_string(j), 5, 5 + 80.0f * j, 80, 70, group));
            m_windows.push_back(group);
        }
        // 7 groups of 1 + 6 windows make 49, and the root, which does not count its rebuilds, is
        // the fiftieth.
        ASSERT_EQ(m_windows.size() + 1, 50u);
        // Draws once so that each test starts with clean flags and with geometry and polygons
        // already built.
        context().draw();
    }

    RebuildCountingWindow* counting(const std::string& name, float x, float y, float w, float h,
                                    CEGUI::Window* parent)
    {
        // The cast holds because make() creates the window by the type name registered in the base
        // SetUp().
        return static_cast<RebuildCountingWindow*>(
            make("RebuildCountingWindow", name.c_str(), x, y, w, h, parent));
    }

    // Tells whether a window's geometry was made anew: the count rises when its buffer is reset.
    // drawCount() rises when the buffer is drawn, which can happen without a reset.
    static unsigned resets(CEGUI::Window& window)
    {
        return static_cast<CEGUI::NullGeometryBuffer&>(window.getGeometryBuffer()).getResetCount();
    }
    static unsigned drawCount(CEGUI::Window& window)
    {
        return static_cast<CEGUI::NullGeometryBuffer&>(window.getGeometryBuffer()).getDrawCount();
    }

    std::vector<RebuildCountingWindow*> m_groups;
    // All the counting windows, each group after its own children; the root is not among them.
    std::vector<RebuildCountingWindow*> m_windows;
    // Outlives the system, which destroys the renderers it made (the manager would not free a
    // factory it made itself).
    CEGUI::TplWindowRendererFactory<HiddenMaskRenderer> m_maskFactory;
};

TEST_F(ContextRedrawTest, AMovedWindowRebuildsItsPolygonsAndThoseOfItsChildrenOnly)
{
    ASSERT_FALSE(context().isDirty());
    ASSERT_FALSE(context().isMoved());
    std::vector<unsigned> resetsBefore;
    for (RebuildCountingWindow* window : m_windows)
    {
        // Starts from zero, as the first draw in SetUp() has already rebuilt the windows.
        window->rebuilds = 0;
        window->rebuiltWhileRendering = true;
        resetsBefore.push_back(resets(*window));
    }

    RebuildCountingWindow* moved = m_groups[3];
    moved->setPosition(CEGUI::UVector2(cegui_absdim(320), cegui_absdim(40)));
    // A move is flagged apart from a redraw: the context has to draw again, but no window has to
    // make its geometry anew.
    EXPECT_TRUE(context().isMoved());
    EXPECT_FALSE(context().isDirty());
    EXPECT_TRUE(moved->isPolygonsDirty());

    context().draw();
    EXPECT_FALSE(context().isMoved());
    for (size_t i = 0; i < m_windows.size(); ++i)
    {
        RebuildCountingWindow* window = m_windows[i];
        SCOPED_TRACE(window->getName().c_str());
        // True for 7 of the 49 windows: the group and its six children. The other 42 must not be
        // rebuilt.
        const bool movedWithIt = window == moved || window->getParent() == moved;
        EXPECT_EQ(window->rebuilds, movedWithIt ? 1 : 0);
        EXPECT_TRUE(window->rebuiltWhileRendering);
        EXPECT_FALSE(window->isPolygonsDirty());
        // The move changed no buffer's contents, not even those of the windows that moved.
        EXPECT_EQ(resets(*window), resetsBefore[i]);
    }
    // The rebuilt polygons lie where the window went.
    EXPECT_TRUE(moved->isHit(Vector2f(405, 530)));
    // The group went from (310, 10) to (320, 40) and now covers x 320 to 410 and y 40 to 540. So
    // (405, 530) is inside only since the move, and (315, 20) was inside only before it.
    EXPECT_FALSE(moved->isHit(Vector2f(315, 20)));
}

TEST_F(ContextRedrawTest, AHiddenMaskQueuesNothingOfItsOwnWhenMoved)
{
    CEGUI::WindowRendererManager::getSingleton().addFactory(&m_maskFactory);
    RebuildCountingWindow* mask = m_groups[2];
    mask->setWindowRenderer(HiddenMaskRenderer::TypeName);
    // Lets the change of renderer take effect first, so that the counts below show the move alone.
    context().draw();
    mask->rebuilds = 0;
    const unsigned maskDraws = drawCount(*mask);
    const unsigned childDraws = drawCount(*mask->getChildAtIdx(0));

    mask->setPosition(CEGUI::UVector2(cegui_absdim(220), cegui_absdim(30)));
    ASSERT_FALSE(context().isDirty());
    context().draw();
    EXPECT_EQ(drawCount(*mask), maskDraws);
    // Its children still draw.
    EXPECT_EQ(drawCount(*mask->getChildAtIdx(0)), childDraws + 1);
    // The mask's polygons are still rebuilt once, although it draws nothing itself.
    EXPECT_EQ(mask->rebuilds, 1);
}

TEST_F(ContextRedrawTest, DrawingFollowsTheFlags)
{
    int queuesDrawn = 0;
    // Counts the render queues the context starts, which shows whether draw() did any work at all.
    context().subscribeEvent(CEGUI::RenderingSurface::EventRenderQueueStarted, [&queuesDrawn](const CEGUI::EventArgs&) {
        ++queuesDrawn;
        return false;
    });
    struct Case
    {
        const char* what;
        bool skip;
        bool dirty;
        bool moved;
        bool drawn;
        bool regenerated;
    };
    // A clean context is drawn unless skipping is on; a moved or dirty one is drawn either way.
    // Geometry is made anew in the dirty rows only, whether or not there was a move as well.
    const Case cases[] = {
        {"clean", false, false, false, true, false},
        {"clean, skipping", true, false, false, false, false},
        {"moved, skipping", true, false, true, true, false},
        {"dirty, skipping", true, true, false, true, true},
        {"dirty and moved", false, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        context().setSkipCleanDraw(c.skip);
        if (c.dirty)
            m_groups[0]->invalidate();
        if (c.moved)
            context().markAsMoved();
        // Read after the invalidation, so that only a reset made by the draw itself counts.
        const unsigned resetsBefore = resets(*m_groups[0]);
        queuesDrawn = 0;
        context().draw();
        EXPECT_EQ(queuesDrawn > 0, c.drawn);
        EXPECT_EQ(resets(*m_groups[0]) != resetsBefore, c.regenerated);
        // Both flags are down after each row, so the next row starts clean and sets just the flags
        // it names.
        EXPECT_FALSE(context().isDirty());
        EXPECT_FALSE(context().isMoved());
    }
}
} // namespace
