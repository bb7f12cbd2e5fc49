// The library's events reaching scripts through the GUI manager: window and global
// subscriptions, the payloads, window destruction, layout reloads, and which engine hears them.

#include "tests/client/gui/GUIEventsFixture.h"

#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"
#include "engine/root/Root.h"

#include <CEGUI/GlobalEventSet.h>
#include <CEGUI/InputEvent.h>

#include <utility>

namespace GUI
{
TEST_F(GUIEventsTest, ASubscriptionIsMadeOnceAndItsTableGoesWithTheLastName)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* button = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
    EXPECT_TRUE(m_pManager->subscribeEvent(button, "Clicked"));
    // Repeating a subscription succeeds but adds nothing, as the single recorded call shows.
    EXPECT_TRUE(m_pManager->subscribeEvent(button, "Clicked"));
    EXPECT_FALSE(m_pManager->subscribeEvent(nullptr, "Clicked"));
    tap(button);
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event Clicked Ok Ok"})) << "one subscription, one call";

    EXPECT_TRUE(m_pManager->unsubscribeEvent(button, "Clicked"));
    // False means there was nothing to remove: the name went with the call before, and with it the
    // window's entry, since it was the last.
    EXPECT_FALSE(m_pManager->unsubscribeEvent(button, "Clicked"));
    EXPECT_FALSE(m_pManager->hasWindowEvents(button));
    EXPECT_FALSE(m_pManager->unsubscribeEvent(button, "MouseClick"));
    // The first tap's call is still recorded and would hide whether the second one raised
    // anything.
    clearCalls();
    tap(button);
    EXPECT_TRUE(calls().empty());
}

TEST_F(GUIEventsTest, MouseEventsCarryThePositionsAndTheTouchThatCausedThem)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* button = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
    ASSERT_TRUE(m_pManager->subscribeEvent(button, "MouseButtonUp"));
    ASSERT_TRUE(m_pManager->subscribeEvent(button, "Clicked"));
    // The tap lands on the button's centre, 100 + 200 / 2 and 100 + 60 / 2, which gives the 200
    // and 130 in the expected call; the touch id comes last, as i4242.
    tap(button, 4242);
    // The button's click, raised inside its release, is plain window arguments; the release is
    // mouse arguments.
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event Clicked Ok Ok",
                                                 "window_event MouseButtonUp Ok Ok 200 130 0 0 i4242"}));
}

TEST_F(GUIEventsTest, ChildEventsNameTheChildOnlyWithElementArguments)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* frame = addWindow("DefaultWindow", "Frame", 0, 0, 400, 400);
    ASSERT_TRUE(m_pManager->subscribeEvent(frame, "ChildAdded"));
    ASSERT_TRUE(m_pManager->subscribeEvent(frame, "Shown"));
    CEGUI::Window* child = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Child");
    // The child is not made by addWindow(), so its name is entered by hand for the recorded calls
    // to show it.
    m_names[child] = "Child";
    // The library raises ChildAdded here with element arguments, and this is the call that names
    // the child.
    frame->addChild(child);
    CEGUI::WindowEventArgs plain(frame);
    // The same event with plain window arguments must call nothing; the expected list holds just
    // one ChildAdded.
    frame->fireEvent("ChildAdded", plain, CEGUI::Window::EventNamespace);
    // Any other arguments: the name and the subscribed window alone.
    CEGUI::EventArgs bare;
    frame->fireEvent("Shown", bare, CEGUI::Window::EventNamespace);
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event ChildAdded Frame Child", "window_event Shown Frame"}));
}

TEST_F(GUIEventsTest, WindowArgumentsOfEveryClassGiveTheirOwnWindow)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The arguments' window is another than the subscribed one, so that neither stands in for
    // the other; the classes below the window arguments carry their window alone.
    CEGUI::Window* frame = addWindow("DefaultWindow", "Frame", 0, 0, 400, 400);
    CEGUI::Window* other = addWindow("DefaultWindow", "Other", 0, 0, 10, 10);
    ASSERT_TRUE(m_pManager->subscribeEvent(frame, "Clicked"));
    ASSERT_TRUE(m_pManager->subscribeEvent(frame, "Activated"));
    ASSERT_TRUE(m_pManager->subscribeEvent(frame, "KeyDown"));
    CEGUI::WindowEventArgs plain(other);
    CEGUI::ActivationEventArgs activation(other);
    // Points at the subscribed window, so taking this field for the arguments' window would print
    // Frame instead of Other.
    activation.otherWindow = frame;
    CEGUI::KeyEventArgs key(other);
    const std::pair<const char*, CEGUI::WindowEventArgs*> firings[] = {
        {"Clicked", &plain}, {"Activated", &activation}, {"KeyDown", &key}};
    for (const auto& [name, args] : firings)
        frame->fireEvent(name, *args, CEGUI::Window::EventNamespace);
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event Clicked Frame Other",
                                                 "window_event Activated Frame Other",
                                                 "window_event KeyDown Frame Other"}));
}

TEST_F(GUIEventsTest, GlobalEventsReachScriptsOutsideTheEditingMode)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* button = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
    m_pRoot->setEditor(true);
    // Ignored while the editor is on and not remembered for later, so the test has to subscribe
    // again after switching it off.
    m_pManager->subscribeGlobalEvent("PushButton/Clicked");
    tap(button);
    EXPECT_TRUE(calls().empty()) << "nothing subscribed in the editing mode";

    m_pRoot->setEditor(false);
    m_pManager->subscribeGlobalEvent("PushButton/Clicked");
    // The second subscription must not double the call: one tap still gives one entry.
    m_pManager->subscribeGlobalEvent("PushButton/Clicked");
    tap(button);
    ASSERT_EQ(calls(), (std::vector<std::string>{"ui_global_event PushButton/Clicked proxy"}));

    // The kinds forwarded: the proxy holds the very arguments fired; other kinds raise nothing.
    m_pManager->subscribeGlobalEvent("Test/Resized");
    // The global set joins namespace and name with a slash, so firing "Resized" in "Test" reaches
    // the subscription to "Test/Resized".
    CEGUI::GlobalEventSet& global = CEGUI::GlobalEventSet::getSingleton();
    CEGUI::DisplayEventArgs display(CEGUI::Sizef(10.0f, 20.0f));
    global.fireEvent("Resized", display, "Test");
    CEGUI::EventArgs bare;
    global.fireEvent("Resized", bare, "Test");
    // The click and the display event make two; the bare arguments fired last added none.
    ASSERT_EQ(calls().size(), 2u);
    // Compares addresses: the proxy refers to the fired object itself and not to a copy.
    EXPECT_EQ(proxyObject(2, 3), &display);

    m_pManager->unsubscribeGlobalEvent("PushButton/Clicked");
    m_pManager->unsubscribeGlobalEvent("PushButton/Clicked");
    clearCalls();
    tap(button);
    EXPECT_TRUE(calls().empty());
}

TEST_F(GUIEventsTest, EveryDestroyedWindowIsReportedAndForgotten)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* subscribed = addWindow("TaharezLook/Button", "Subscribed", 100, 100, 200, 60);
    CEGUI::Window* plain = addWindow("DefaultWindow", "Plain", 0, 0, 10, 10);
    ASSERT_TRUE(m_pManager->subscribeEvent(subscribed, "Clicked"));
    // A finger on the window lets go of it too.
    const bool ownTouches = ZEPH::TouchManager::Instance() == nullptr;
    if (ownTouches)
        ZEPH::Singleton<ZEPH::TouchManager>::create();
    ZEPH::Touch* finger = ZEPH::TouchManager::Instance()->createTouch(3, 0, 0);
    ASSERT_NE(finger, nullptr);
    // The finger holds a raw window pointer, which would dangle after the destruction if nobody
    // cleared it.
    finger->setCEGUIWindow(plain);
    CEGUI::WindowManager::getSingleton().destroyWindow(plain);
    CEGUI::WindowManager::getSingleton().destroyWindow(subscribed);
    // Plain has no subscription at all and is reported all the same: destruction needs none.
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event WindowDestroy Plain",
                                                 "window_event WindowDestroy Subscribed"}));
    EXPECT_EQ(finger->getCEGUIWindow(), nullptr);
    // The pointer now stands for a destroyed window; the test passes it on purely to look up what
    // the manager still holds.
    EXPECT_FALSE(m_pManager->hasWindowEvents(subscribed));
    EXPECT_FALSE(m_pManager->unsubscribeEvent(subscribed, "Clicked"));
    // The touch goes before the manager that made it.
    ZEPH::TouchManager::Instance()->destroyTouch(3);
    if (ownTouches)
        ZEPH::Singleton<ZEPH::TouchManager>::destroy();
}

TEST_F(GUIEventsTest, AScriptMayDestroyTheWindowWhoseEventItHears)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* button = addWindow("TaharezLook/Button", "Close", 100, 100, 200, 60);
    ASSERT_TRUE(m_pManager->subscribeEvent(button, "Clicked"));
    // Subscribed only to prove an absence. MouseButtonUp normally follows Clicked, as the test of
    // the mouse events shows; here the script has destroyed the window in between, so the list
    // must end with WindowDestroy.
    ASSERT_TRUE(m_pManager->subscribeEvent(button, "MouseButtonUp"));
    scriptDestroysWindowOn("Clicked");
    // The release that follows the click no longer reaches the destroyed button's scripts.
    tap(button);
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event Clicked Close Close", "window_event WindowDestroy Close"}));
}

TEST_F(GUIEventsTest, ASavedLayoutNoSceneUIShowsCallsNothing)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pManager->saveLayout("frame.layout");
    EXPECT_TRUE(calls().empty());
}

TEST_F(GUIEventsTest, WithoutAWorldOnlyGlobalEventsReachTheApplicationsEngine)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* button = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
    ASSERT_TRUE(m_pManager->subscribeEvent(button, "Clicked"));
    m_pManager->subscribeGlobalEvent("PushButton/Clicked");
    // The same recording engine moves from the world's place to the client's, so whatever still
    // arrives was sent to the application's engine. The window's Clicked stays out although its
    // subscription stands.
    m_target.client = m_target.world;
    m_target.world = nullptr;
    tap(button);
    EXPECT_EQ(calls(), (std::vector<std::string>{"ui_global_event PushButton/Clicked proxy"}));

    // Without a top game object nothing is called at all.
    m_target.topGameObject = false;
    clearCalls();
    tap(button);
    // Destruction, otherwise reported for windows without subscriptions too, raises no call here
    // either.
    CEGUI::WindowManager::getSingleton().destroyWindow(button);
    EXPECT_TRUE(calls().empty());
}
}
