/*
 * Checks a table of touch records, the point history kept by a single touch, and the passing of
 * key and mouse events along a list of listeners. Touches are made, looked up and destroyed by id,
 * while the slot index shows which place in the table a record took. Several expectations hinge on
 * call order, since a slot freed earlier decides where the next record lands. Expected log
 * messages are counted before and after a call, so messages captured earlier don't disturb the
 * result.
 */
#include "engine/gui/KeyEventDispatcher.h"
#include "engine/gui/TouchManager.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// Stands in for the GUI library's windows: the manager compares them, never follows them.
CEGUI::Window* fakeLibraryWindow(std::uintptr_t n) { return reinterpret_cast<CEGUI::Window*>(n * 64); }

// GoogleTest builds a new fixture object for each test, so every test starts with an empty manager
// and its first touch lands in slot 0.
class TouchManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }
    TouchManager touches;
};
}

TEST_F(TouchManagerTest, FiveSlotsTheLowestFreeFirstAndASixthRefused)
{
    for (std::int64_t id = 1; id <= TouchManager::MaxTouches; ++id)
    {
        // Ids are ten times the loop counter, so an id can't be mistaken for a slot index: id 30
        // sits in slot 2.
        Touch* touch = touches.createTouch(id * 10, Touch::TypeScene, 100);
        ASSERT_NE(touch, nullptr);
        EXPECT_EQ(touch->getIndex(), id - 1);
        EXPECT_EQ(touch->getTouchId(), id * 10);
        EXPECT_EQ(touch->getTimeStamp(), 100);
        EXPECT_EQ(touches.getTouch(id * 10), touch);
    }
    const std::size_t refusals = LogCapture::countContaining("The touches is more than MAX_TOUCHES, unusedIndex = -1");
    EXPECT_EQ(touches.createTouch(99, Touch::TypeGUI, 0), nullptr);
    EXPECT_EQ(LogCapture::countContaining("The touches is more than MAX_TOUCHES, unusedIndex = -1"), refusals + 1);

    touches.destroyTouch(30);
    EXPECT_EQ(touches.getTouch(30), nullptr);
    touches.destroyTouch(30); // no record: nothing
    // Id 30 was the third touch made, so its going leaves a hole at index 2 with the slots around
    // it still taken. The new id must fill that hole.
    Touch* next = touches.createTouch(77, Touch::TypeOther, 5);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getIndex(), 2);
    EXPECT_EQ(touches.getTouch(77), next);
}

TEST_F(TouchManagerTest, ALiveIdKeepsItsRecordAndTakesNoSlot)
{
    Touch* first = touches.createTouch(8, Touch::TypeGUI, 10);
    // The flag is set, and the second call brings another type and time, so that a record reset or
    // overwritten by the repeated id would show below.
    first->setLongTouchFlag(true);
    const std::size_t errors = LogCapture::countContaining("touch 8 already has a record");
    EXPECT_EQ(touches.createTouch(8, Touch::TypeScene, 20), first);
    EXPECT_EQ(LogCapture::countContaining("touch 8 already has a record"), errors + 1);
    EXPECT_EQ(first->getType(), Touch::TypeGUI);
    EXPECT_EQ(first->getTimeStamp(), 10);
    EXPECT_TRUE(first->getLongTouchFlag());
    // Index 1 proves that the repeated call for id 8 used up no slot.
    EXPECT_EQ(touches.createTouch(9, Touch::TypeGUI, 0)->getIndex(), 1);
    touches.destroyTouch(8);
    EXPECT_EQ(touches.getTouch(8), nullptr);
}

TEST_F(TouchManagerTest, SceneTouchesComeInAscendingIdOrder)
{
    // Id 40 is made before id 12 and so has the lower slot. An answer in slot order would put 40
    // first, and the expectations below would fail.
    touches.createTouch(40, Touch::TypeScene, 0);
    // A GUI touch with the lowest id of all: it must be neither counted nor returned among the
    // scene touches.
    touches.createTouch(7, Touch::TypeGUI, 0);
    EXPECT_EQ(touches.getSceneTouch2(), nullptr);
    touches.createTouch(12, Touch::TypeScene, 0);
    EXPECT_EQ(touches.getSceneTouchCount(), 2);
    ASSERT_NE(touches.getSceneTouch1(), nullptr);
    EXPECT_EQ(touches.getSceneTouch1()->getTouchId(), 12);
    ASSERT_NE(touches.getSceneTouch2(), nullptr);
    EXPECT_EQ(touches.getSceneTouch2()->getTouchId(), 40);
    touches.destroyTouch(12);
    // The remaining scene touch moves up from second to first, so a caller can't take "first" to
    // mean the same finger over time.
    EXPECT_EQ(touches.getSceneTouch1()->getTouchId(), 40);
    EXPECT_EQ(touches.getSceneTouch2(), nullptr);
}

// The engine window fields are read through getWindow, which asks the window itself: the GUI
// system's tests of the touch manager check them.
TEST_F(TouchManagerTest, ADestroyedLibraryWindowLeavesEveryTouch)
{
    Touch* a = touches.createTouch(1, Touch::TypeGUI, 0);
    Touch* b = touches.createTouch(2, Touch::TypeGUI, 0);
    a->setCEGUIWindow(fakeLibraryWindow(1));
    b->setCEGUIWindow(fakeLibraryWindow(2));
    touches.onWindowDestroyed(fakeLibraryWindow(1));
    EXPECT_EQ(a->getCEGUIWindow(), nullptr);
    EXPECT_EQ(b->getCEGUIWindow(), fakeLibraryWindow(2));
}

TEST(Touch, TheMovedFlagIsStickyAndEndsTheClick)
{
    Touch touch(Touch::TypeScene, 0);
    // A touch built without the manager has no slot, which the index shows as -1.
    EXPECT_EQ(touch.getIndex(), -1);
    EXPECT_TRUE(touch.isClick());
    touch.setTouchPoint(Vector2(0, 0), 10.0f);
    EXPECT_EQ(touch.getStartPoint(), Vector2(0, 0));
    touch.setTouchPoint(Vector2(6, 8), 10.0f); // 10 away: not farther than the threshold
    EXPECT_FALSE(touch.isMoved());
    EXPECT_EQ(touch.getPrevPoint(), Vector2(0, 0));
    // This point is 11 from the start but only about 6.7 from the previous point (6, 8). The flag
    // is raised only if the distance is measured from the start.
    touch.setTouchPoint(Vector2(0, 11), 10.0f);
    EXPECT_TRUE(touch.isMoved());
    EXPECT_FALSE(touch.isClick());
    EXPECT_EQ(touch.getPrevPoint(), Vector2(6, 8));
    // Back at the start the distance is 0 again, yet the touch still counts as moved, so a drag
    // that returns can't turn into a click.
    touch.setTouchPoint(Vector2(0, 0), 10.0f);
    EXPECT_TRUE(touch.isMoved());
    EXPECT_EQ(touch.getStartPoint(), Vector2(0, 0));

    // A long touch stops being a click even though it never moved.
    Touch held(Touch::TypeGUI, 0);
    held.setLongTouchFlag(true);
    EXPECT_FALSE(held.isClick());
}

TEST(Touch, TheFirstPointIsTheStartAndThePreviousPoint)
{
    Touch touch(Touch::TypeGUI, 3);
    // The point lies off the origin, so a start or previous point left at (0, 0) would be noticed.
    touch.setTouchPoint(Vector2(5, 6), 1.0f);
    EXPECT_EQ(touch.getStartPoint(), Vector2(5, 6));
    EXPECT_EQ(touch.getPrevPoint(), Vector2(5, 6));
    EXPECT_EQ(touch.getTouchPoint(), Vector2(5, 6));
}

namespace
{
// Counts events of all five kinds together and gives the same answer to each. The answer is public
// so that a test can change it between events.
class CountingListener : public KeyEventListener
{
public:
    explicit CountingListener(std::int32_t answer) : answer(answer) {}
    std::int32_t keyDown(std::int32_t) override { return hear(); }
    std::int32_t keyUp(std::int32_t) override { return hear(); }
    std::int32_t mouseDown(std::int32_t, std::int32_t, std::int32_t) override { return hear(); }
    std::int32_t mouseUp(std::int32_t, std::int32_t, std::int32_t) override { return hear(); }
    std::int32_t mouseMove(std::int32_t, std::int32_t) override { return hear(); }
    std::int32_t answer;
    int heard = 0;

private:
    std::int32_t hear()
    {
        ++heard;
        return answer;
    }
};
}

TEST(KeyEventDispatcher, ButtonsKeepTheirStateWhateverTheListenersAnswer)
{
    KeyEventDispatcher dispatcher;
    EXPECT_FALSE(dispatcher.isMouseButtonDown(0));
    // With no listeners the answer is 0, and the button is still recorded as down.
    EXPECT_EQ(dispatcher.mouseDown(0, 10, 20), 0);
    EXPECT_TRUE(dispatcher.isMouseButtonDown(0));
    EXPECT_FALSE(dispatcher.isMouseButtonDown(1));

    CountingListener taker(7);
    CountingListener later(0);
    dispatcher.addListener(&taker);
    dispatcher.addListener(&later);
    // The first listener's nonzero answer is returned and ends the round, so the second one hears
    // nothing. The button state changes all the same, here and on the release below.
    EXPECT_EQ(dispatcher.mouseDown(1, 0, 0), 7);
    EXPECT_TRUE(dispatcher.isMouseButtonDown(1));
    EXPECT_EQ(dispatcher.mouseUp(0, 0, 0), 7);
    EXPECT_FALSE(dispatcher.isMouseButtonDown(0));
    EXPECT_EQ(dispatcher.keyDown(65), 7);
    EXPECT_EQ(later.heard, 0);

    taker.answer = 0;
    // An answer of 0 lets the event go on to the next listener, so this call and the key release
    // give the second listener its count of 2.
    EXPECT_EQ(dispatcher.mouseMove(3, 4), 0);
    EXPECT_EQ(dispatcher.keyUp(65), 0);
    EXPECT_EQ(later.heard, 2);
    dispatcher.removeListener(&taker);
    dispatcher.keyDown(1);
    // The five are mouse down, mouse up, key down, mouse move and key up. The key press after the
    // removal reached only the other listener, taking it from 2 to 3.
    EXPECT_EQ(taker.heard, 5);
    EXPECT_EQ(later.heard, 3);
}

TEST_F(TouchManagerTest, DestroyListenersHearEachRecordBeforeItGoes)
{
    std::vector<std::int64_t> heard;
    // Held by pointer so that the test can destroy the manager midway and look at what its
    // destruction reported. The list the listener writes to is declared first and outlives it.
    auto manager = std::make_unique<TouchManager>();
    // Only the address matters: it is the key under which a listener is added and later removed.
    const int owner = 0;
    manager->addDestroyListener(&owner, [&](Touch* touch) { heard.push_back(touch->getTouchId()); });
    manager->createTouch(1, Touch::TypeGUI, 0);
    manager->createTouch(2, Touch::TypeGUI, 0);
    manager->destroyTouch(1);
    manager->destroyTouch(1);
    EXPECT_EQ(heard, (std::vector<std::int64_t>{1})) << "an id without a record tells no one";

    // Id 1 has freed slot 0, so id 3 takes it while id 2 stays in slot 1. That is why destruction
    // reports 3 before 2.
    manager->createTouch(3, Touch::TypeGUI, 0);
    manager.reset();
    EXPECT_EQ(heard, (std::vector<std::int64_t>{1, 3, 2})) << "the manager's own records too, in slot order";

    TouchManager other;
    other.addDestroyListener(&owner, [&](Touch*) { heard.push_back(-1); });
    other.removeDestroyListener(&owner);
    other.createTouch(4, Touch::TypeGUI, 0);
    other.destroyTouch(4);
    // A call to the removed listener would have added -1 as a fourth entry.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(TouchManagerTest, ADestroyListenerFindsTheGoingRecordNoMoreAndMayMakeItsIdAgain)
{
    Touch* foundMeanwhile = nullptr;
    Touch* remade = nullptr;
    Touch* remadeFound = nullptr;
    const int owner = 0;
    // Runs in the middle of destroyTouch(7). The id is already not found, but its record still
    // holds slot 0, so the new record goes to slot 1.
    touches.addDestroyListener(&owner, [&](Touch*) {
        foundMeanwhile = touches.getTouch(7);
        remade = touches.createTouch(7, Touch::TypeScene, 0);
        remadeFound = touches.getTouch(7);
    });
    touches.createTouch(7, Touch::TypeGUI, 0);
    touches.destroyTouch(7);
    EXPECT_EQ(foundMeanwhile, nullptr);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remadeFound, remade) << "found past the going record's slot";
    EXPECT_EQ(remade->getIndex(), 1) << "the going record's slot was still taken";
    // The new record must survive the rest of the destruction, which therefore has to clear the
    // old slot and not whatever now answers to id 7.
    EXPECT_EQ(touches.getTouch(7), remade);
    // Left in place, the listener would make id 7 again during the next destroy. It also refers to
    // locals of this test, while the manager lives on until the fixture is destroyed.
    touches.removeDestroyListener(&owner);
    touches.destroyTouch(7);
    EXPECT_EQ(touches.getTouch(7), nullptr);
}
