/*
 * Feeds touches to the GUI system's handlers and checks where each one is routed and which events
 * are heard, in order. press(), moveTo() and lift() play one finger; the recorder writes each
 * event as window:event, and events() hands over the text and empties it, so a bare call drops
 * what came before. The first tests cover routing: leaving a window, sliders, scroll containers,
 * hyperlinks and edit boxes. The later ones let handlers throw, start another route, destroy
 * windows or end the touch, and check what is still routed and when windows are freed.
 */
#include "engine/debug/GameClock.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowType.h"

#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A GUI system with a 960 × 640 root, the hyperlink manager, and touches made as the input
// layer makes them: the target under the first point, then down, moves and up.
class GUISystemTouch : public GUIWindowFixture
{
protected:
    GUISystemTouch()
    {
        m_pSystem = Singleton<GUISystem>::create();
        Singleton<GUIHyperlinkManager>::create();
        root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        m_pSystem->SetRootWindow(root);
    }
    // The root is let go first, then the singletons go in the reverse order of their creation.
    ~GUISystemTouch() override
    {
        m_pSystem->SetRootWindow(nullptr);
        Singleton<GUIHyperlinkManager>::destroy();
        Singleton<GUISystem>::destroy();
    }

    // The target is looked up once, here, and is null when no window but the root is under the
    // point. The touch is returned by value, which works because the system holds no current touch
    // once the handler has returned.
    Touch press(float x, float y)
    {
        Touch touch(0, 5, Vector2(x, y), m_pSystem->GetTargetGUIWindow(Vector2(x, y)));
        m_pSystem->handleTouchDown(&touch, GUISystem::TouchPhaseDown);
        return touch;
    }
    void moveTo(Touch& touch, float x, float y)
    {
        // The point has to change first, since the handler decides by the touch's position.
        touch.moveTo(Vector2(x, y));
        m_pSystem->handleTouchMove(&touch, GUISystem::TouchPhaseMove);
    }
    void lift(Touch& touch) { m_pSystem->handleTouchUp(&touch, GUISystem::TouchPhaseUp); }
    static std::string events() { return GUIEventRecorder::take(); }

    GUIEventRecorder recorder;
    GUISystem* m_pSystem = nullptr;
    GUIWindow* root = nullptr;
};

TEST_F(GUISystemTouch, TheTargetIsNeverTheRootAndNoneWithoutAVisibleRoot)
{
    GUIWindow* button = makeChild(root, "button", 10, 10, 50, 50);
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, 20)), button);
    // The root covers this point, but a hit on the root alone counts as no target.
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(500, 500)), nullptr);
    root->SetVisible(false);
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, 20)), nullptr);
    root->SetVisible(true);
    m_pSystem->SetRootWindow(nullptr);
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, 20)), nullptr);
}

TEST_F(GUISystemTouch, AFingerLeavingAWindowMovesToTheWindowUnderIt)
{
    GUIWindow* a = makeChild(root, "a", 0, 0, 100, 100);
    GUIWindow* b = makeChild(root, "b", 200, 0, 100, 100);
    // Keeps downs and moves from being passed on to the root. The release below climbs to the root
    // all the same.
    a->SetParentTouch(false);
    b->SetParentTouch(false);
    Touch touch = press(50, 50);
    events();
    moveTo(touch, 250, 50);
    EXPECT_EQ(touch.getWindow(), b);
    EXPECT_EQ(events(), "a:MotionRelease root:MotionRelease b:WindowTouchMove");
    // Only the root lies there, so the touch is left without a window.
    moveTo(touch, 500, 500);
    EXPECT_EQ(touch.getWindow(), nullptr);
    // A touch without a window is routed nowhere.
    events();
    lift(touch);
    EXPECT_EQ(events(), "");
}

TEST_F(GUISystemTouch, ASliderKeepsTheFingerThatLeftIt)
{
    registerStandIn(GUIWindowTypes::Slider);
    GUIWindow* slider = makeChild(root, "slider", 0, 0, 100, 20, "Slider");
    slider->SetParentTouch(false);
    Touch touch = press(50, 10);
    events();
    // Far outside the 100 × 20 slider, yet it gets the move as its own and hears no release.
    moveTo(touch, 300, 300);
    EXPECT_EQ(touch.getWindow(), slider);
    EXPECT_EQ(events(), "slider:WindowTouchMove");
}

TEST_F(GUISystemTouch, AScrollContainerThatLetsFingersSlipOutKeepsTheTouch)
{
    registerStandIn(GUIWindowTypes::List);
    GUIWindow* list = makeChild(root, "list", 0, 0, 100, 300, "List");
    GUIWindow* row = makeChild(list, "row", 0, 0, 100, 20);
    GUIWindow* other = makeChild(root, "other", 200, 0, 100, 100);
    list->setEnableSilpOutOfBounds(true);
    Touch touch = press(50, 10);
    moveTo(touch, 250, 50);
    // The window named other lies under the finger, but the list holds on to the touch for its
    // row.
    EXPECT_EQ(touch.getWindow(), row);
    // The list's own move, then the row's, which the list passes on.
    events();
    moveTo(touch, 260, 50);
    // Three runs in one string: the release climbs from row over list to root, the list's own move
    // goes to list and root, and then the row's move climbs through all three.
    EXPECT_EQ(events(), "row:MotionRelease list:MotionRelease root:MotionRelease list:WindowTouchMove "
                        "root:WindowTouchMove row:WindowTouchMove list:WindowTouchMove root:WindowTouchMove");

    // The setting is read at each move, so the same finger changes windows as soon as it is off.
    list->setEnableSilpOutOfBounds(false);
    moveTo(touch, 250, 50);
    EXPECT_EQ(touch.getWindow(), other);
}

TEST_F(GUISystemTouch, AnUpInAScrollWindowClicksUpTo20PixelsAway)
{
    registerStandIn(GUIWindowTypes::List);
    GUIWindow* list = makeChild(root, "list", 0, 0, 300, 300, "List");
    GUIWindow* row = makeChild(list, "row", 0, 0, 300, 100);
    // The row takes drags, so both cases end with its WindowDragEnd, whether or not it is clicked.
    row->setEnableDrag(true);
    row->SetParentTouch(false);
    list->SetParentTouch(false);
    // Presses far apart in time: each is a single click of the list and the row.
    GameClock::setFixedStep(1000000000);
    struct Case
    {
        float distance;
        const char* events;
    };
    // The finger ends at x = 30 or 30.1, well inside the 300 wide row, so the distance decides and
    // not the edge. At 20 the row is clicked; at 20.1 it gets the drag's end and a release
    // instead, while the list is clicked in both cases.
    const Case cases[] = {
        {20.0f, "list:WindowClick list:WindowTouchUp row:WindowClick row:WindowTouchUp row:WindowDragEnd"},
        {20.1f, "list:WindowClick list:WindowTouchUp row:WindowDragEnd row:MotionRelease list:MotionRelease "
                "root:MotionRelease"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.distance);
        GameClock::advanceFrame();
        Touch touch = press(10, 10);
        // The finger moved; a window that drags would get drags for the moves, not needed here.
        touch.moveTo(Vector2(10 + each.distance, 10));
        events();
        lift(touch);
        EXPECT_EQ(events(), each.events);
    }
    // The clock is shared by the whole process, so the fixed step must not reach the next test.
    GameClock::setFixedStep(0);
}

TEST_F(GUISystemTouch, ATouchDownOnAHyperlinkReachesNoWindow)
{
    GUIWindow* text = makeChild(root, "text", 0, 0, 200, 50);
    // A static can be used in the lambda without a capture. It is cleared because its value would
    // last into a repeated run of the test.
    static std::string s_link;
    s_link.clear();
    m_pSystem->SetHyperlinkCallback([](const GUIString& data, const Vector2&, GUIWindow*) { s_link = data.c_str(); });
    GUIHyperlinkManager::Instance()->AddHyperLink(Rect(10, 10, 60, 30), "item:42", text);
    events();
    // Inside the link's rectangle, which covers only part of the text window; the press at x = 100
    // misses the link and goes to the window as usual.
    Touch onLink = press(20, 20);
    EXPECT_EQ(s_link, "item:42");
    EXPECT_EQ(events(), "");
    Touch beside = press(100, 20);
    EXPECT_EQ(events(), "text:WindowTouchDown root:WindowTouchDown");
}

TEST_F(GUISystemTouch, ATouchElsewhereClosesTheActiveEditBox)
{
    GUIWindow* edit = makeChild(root, "edit", 0, 0, 100, 30);
    GUIWindow* other = makeChild(root, "other", 0, 100, 100, 30);
    // The field takes a plain window too, so this checks the system's part alone; the next test
    // uses a real edit box.
    m_pSystem->SetActiveEditBox(edit);
    press(10, 10);
    EXPECT_EQ(m_pSystem->GetActiveEditBox(), edit);
    press(10, 110);
    EXPECT_EQ(m_pSystem->GetActiveEditBox(), nullptr);
    (void)other;
}

TEST_F(GUISystemTouch, ATouchElsewhereEndsTheTypingOfAnEditBox)
{
    registerWidgetTypes();
    auto* edit = dynamic_cast<GUIEditBox*>(make("typing", "Edit"));
    ASSERT_NE(edit, nullptr);
    root->AddChildWindow(edit, "", -1);
    edit->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 30));
    makeChild(root, "other", 0, 100, 100, 30);
    press(10, 10);
    // Set by the press itself this time, without a call to SetActiveEditBox().
    EXPECT_EQ(m_pSystem->GetActiveEditBox(), edit);
    EXPECT_TRUE(edit->getEditBoxImpl()->isEditing());
    press(10, 110);
    EXPECT_FALSE(edit->getEditBoxImpl()->isEditing());
}

TEST_F(GUISystemTouch, AHandlerThatThrowsLeavesNoTouchRouted)
{
    GUIWindow* w = makeChild(root, "w", 0, 0, 100, 100);
    const Touch* seen = nullptr;
    w->subscribeEvent("WindowTouchDown", [this, &seen](EventArgs&) -> bool {
        seen = m_pSystem->GetCurrentTouch().touch;
        throw std::runtime_error("subscriber failed");
    });
    Touch touch(0, 5, Vector2(10, 10), w);
    EXPECT_THROW(m_pSystem->handleTouchDown(&touch, GUISystem::TouchPhaseDown), std::runtime_error);
    // Shows that the touch was routed while the handler ran. Without this, the null afterwards
    // would prove nothing about the clean-up during the throw.
    EXPECT_EQ(seen, &touch);
    EXPECT_EQ(m_pSystem->GetCurrentTouch().touch, nullptr);
    EXPECT_EQ(m_pSystem->GetCurrentTouch().phase, 0);
}

TEST_F(GUISystemTouch, AnUpElsewhereDropsADragCaptureOfNeitherWindow)
{
    GUIWindow* a = makeChild(root, "a", 0, 0, 100, 100);
    GUIWindow* stranger = makeChild(root, "stranger", 500, 500, 10, 10);
    // A window that the touch neither goes down on nor comes up over.
    ASSERT_TRUE(m_pSystem->SetDragCapture(stranger));
    Touch touch = press(50, 50);
    lift(touch);
    EXPECT_EQ(m_pSystem->GetDragCapture(), nullptr);
    // The touch's own window keeps its capture through the same down and up.
    ASSERT_TRUE(m_pSystem->SetDragCapture(a));
    Touch again = press(50, 50);
    lift(again);
    EXPECT_EQ(m_pSystem->GetDragCapture(), a);
}

TEST_F(GUISystemTouch, AHandlerCalledInsideAnotherGivesTheOuterTouchBack)
{
    GUIWindow* outer = makeChild(root, "outer", 0, 0, 100, 100);
    GUIWindow* inner = makeChild(root, "inner", 200, 0, 100, 100);
    // Built by hand with its window already set, so that the handler can route it without a
    // search.
    Touch innerTouch(1, 6, Vector2(210, 10), inner);
    const Touch* afterInner = nullptr;
    outer->subscribeEvent("WindowTouchDown", [&](EventArgs&) {
        m_pSystem->handleTouchDown(&innerTouch, GUISystem::TouchPhaseDown);
        afterInner = m_pSystem->GetCurrentTouch().touch;
        return true;
    });
    Touch outerTouch(0, 5, Vector2(10, 10), outer);
    m_pSystem->handleTouchDown(&outerTouch, GUISystem::TouchPhaseDown);
    // The inner route puts back the touch it found instead of clearing it, so the rest of the
    // outer handler still sees its own.
    EXPECT_EQ(afterInner, &outerTouch);
    EXPECT_EQ(m_pSystem->GetCurrentTouch().touch, nullptr);
}

TEST_F(GUISystemTouch, AWindowDestroyedByAReleaseIsNotTakenUpByTheTouch)
{
    GUIWindow* a = makeChild(root, "a", 0, 0, 100, 100);
    GUIWindow* b = makeChild(root, "b", 200, 0, 100, 100);
    // By now b may already have been found under the finger, but this handler destroys it before
    // the touch could take it over.
    a->subscribeEvent("MotionRelease", [this, b](EventArgs&) {
        m_pManager->DestroyGUIWindow(b);
        return true;
    });
    Touch touch = press(50, 50);
    moveTo(touch, 250, 50);
    EXPECT_EQ(touch.getWindow(), nullptr);
}

// A handler (as a script's would) of an event of the routing ends the touch, or destroys its window
// and cleans the dead pool as a script can: the routing stops where the touch ends, and no handler
// reads a freed touch; the window is freed only once the route is done, which goes on with it
// destroyed as with any destroyed window.
TEST_F(GUISystemTouch, TheRoutingStopsWhereAHandlerEndsTheTouchAndFreesNoWindowBeforeItEnds)
{
    enum class Phase { Up, Move, Cancel };
    enum class Act { EndTouch, FreeWindow };
    struct Case
    {
        // The handler set on actorEvent performs act in the middle of the route, and heard is the
        // whole record expected for that round.
        const char* name;
        Phase phase;
        bool drag;
        bool longTouch;
        const char* actorEvent;
        Act act;
        const char* heard;
    };
    // WindowDestroy stands before the event that caused it, because the window is destroyed inside
    // that event's handler and the event is recorded afterwards. From then on the events no longer
    // climb to the root, but the destroyed window still hears the rest of its route. When the
    // touch ends instead, the release finishes its climb and nothing follows.
    const Case cases[] = {
        {"up, a release ends the long touch", Phase::Up, true, true, "MotionRelease", Act::EndTouch,
         "w:MotionRelease root:MotionRelease"},
        {"up, the long touch's end frees the window", Phase::Up, true, true, "WindowLongTouchEnd", Act::FreeWindow,
         "w:MotionRelease root:MotionRelease w:WindowDestroy w:WindowLongTouchEnd w:WindowTouchUp w:WindowDragEnd"},
        {"up, the up frees the window", Phase::Up, true, false, "WindowTouchUp", Act::FreeWindow,
         "w:WindowDestroy w:WindowTouchUp w:WindowDragEnd"},
        {"move, a release ends the touch", Phase::Move, false, false, "MotionRelease", Act::EndTouch,
         "w:MotionRelease root:MotionRelease"},
        {"cancel, a release frees the window", Phase::Cancel, true, false, "MotionRelease", Act::FreeWindow,
         "w:WindowDestroy w:MotionRelease w:WindowDragEnd"},
    };
    TouchManager& touches = *Singleton<TouchManager>::create();
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        GUIWindow* w = makeChild(root, "w", 0, 0, 100, 100);
        GUIWindow* b = makeChild(root, "b", 200, 0, 100, 100);
        w->setEnableDrag(each.drag);
        // Kept so that every handler can be disconnected at the end of the round. The root lives
        // through all rounds, and a handler left on it would be called again in the next one.
        std::vector<GUIEvent::Connection> heeding;
        heeding.push_back(w->subscribeEvent(each.actorEvent, [&, w](EventArgs&) {
            if (each.act == Act::EndTouch)
                touches.destroyTouch(7);
            else
            {
                m_pManager->DestroyGUIWindow(w);
                // Asks for the memory at once, while the route still uses the window. It must not
                // be freed until the route is done.
                m_pManager->CleanDeadPool();
            }
            return true;
        }));
        // Whoever hears the touch reads it.
        for (GUIWindow* window : {w, root})
            for (const char* name : {"WindowLongTouchEnd", "WindowDragEnd", "WindowDragging"})
                heeding.push_back(window->subscribeEvent(name, [](EventArgs& args) {
                    // Reads through the pointer on purpose: if the touch had been freed before
                    // this event, the read would touch dead memory.
                    return static_cast<TouchEventArgs&>(args).touch->getTouchId() == 7;
                }));
        // Made by the manager and not on the stack as in press(), because a handler has to be able
        // to end it by its id.
        Touch* touch = touches.createTouch(7, Touch::TypeGUI, 0);
        touch->setWindow(w);
        touch->setTouchPoint(Vector2(50, 50), 10.0f);
        touch->setLongTouchFlag(each.longTouch);
        events();
        switch (each.phase)
        {
        case Phase::Up: m_pSystem->handleTouchUp(touch, GUISystem::TouchPhaseUp); break;
        case Phase::Move:
            // The point lies over b, so w is released. The touch ends in that release, and b must
            // hear no move.
            touch->moveTo(Vector2(250, 50));
            m_pSystem->handleTouchMove(touch, GUISystem::TouchPhaseMove);
            break;
        case Phase::Cancel: m_pSystem->handleTouchCancel(touch, GUISystem::TouchPhaseCancel); break;
        }
        EXPECT_EQ(events(), each.heard);
        // Whatever a handler destroyed has been freed by the time the system's handler returns.
        EXPECT_TRUE(m_pManager->GetDeadPool().empty());

        for (const GUIEvent::Connection& connection : heeding)
            connection->disconnect();
        // For the rounds that freed the window; in the others the touch has already ended.
        touches.destroyTouch(7);
        // Either pointer may refer to freed memory, so the manager is asked whether the window is
        // live before it is used.
        for (GUIWindow* window : {w, b})
            if (m_pManager->IsLive(window))
                m_pManager->DestroyGUIWindow(window);
        m_pManager->CleanDeadPool();
        // Drops the events of this clean-up, such as WindowDestroy, so that the next round starts
        // with an empty record.
        events();
    }
    Singleton<TouchManager>::destroy();
}

// What a handler finds routed after it ended the touch, here inside a route that a script started
// from another's handler: no touch, and none handed back to the outer route either.
TEST_F(GUISystemTouch, AnEndedTouchIsRoutedNoMore)
{
    TouchManager& touches = *Singleton<TouchManager>::create();
    GUIWindow* w = makeChild(root, "w", 0, 0, 100, 100);
    Touch* outer = touches.createTouch(7, Touch::TypeGUI, 0);
    outer->setWindow(w);
    outer->setTouchPoint(Vector2(50, 50), 10.0f);
    Touch inner(0, 8, Vector2(50, 50), w);
    // Both start as outer, which neither check accepts, so a handler that did not run fails the
    // test.
    const Touch* routedAfterEnd = outer;
    const Touch* routedAfterInner = outer;
    bool nested = false;
    // Runs twice. The outer touch's release starts the inner route on the same window; the inner
    // release comes back here with nested set and ends touch 7, the outer one, while the inner one
    // is being routed.
    w->subscribeEvent("MotionRelease", [&](EventArgs&) {
        if (!nested)
        {
            nested = true;
            m_pSystem->handleTouchCancel(&inner, GUISystem::TouchPhaseCancel);
            routedAfterInner = m_pSystem->GetCurrentTouch().touch;
            return true;
        }
        touches.destroyTouch(7);
        routedAfterEnd = m_pSystem->GetCurrentTouch().touch;
        return true;
    });
    m_pSystem->handleTouchCancel(outer, GUISystem::TouchPhaseCancel);
    // Ending the outer touch leaves the inner one routed. When the inner route finishes, the touch
    // it would give back is gone, so the outer handler finds none.
    EXPECT_EQ(routedAfterEnd, &inner);
    EXPECT_EQ(routedAfterInner, nullptr);
    Singleton<TouchManager>::destroy();
}
}
