#include "engine/gui/TouchManager.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZEPH;

// Stands in for windows: the manager compares them, never follows them.
GUIWindow* fakeWindow(std::uintptr_t n) { return reinterpret_cast<GUIWindow*>(n * 64); }

TEST(TouchManager, SlotsAreTakenFreedAndFoundById)
{
    TouchManager touches;
    Touch* first = touches.createTouch(101, Vector2(1, 2), fakeWindow(1), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSlotIndex(), 0);
    EXPECT_EQ(first->getStartPoint().y, 2.0f);
    for (std::int32_t i = 1; i < TouchManager::MaxTouches; ++i)
        ASSERT_NE(touches.createTouch(200 + std::uint64_t(i), Vector2(0, 0), nullptr, 0), nullptr);
    EXPECT_EQ(touches.createTouch(999, Vector2(0, 0), nullptr, 0), nullptr);

    EXPECT_EQ(touches.findTouch(101), first);
    touches.releaseTouch(first);
    EXPECT_EQ(touches.findTouch(101), nullptr);
    Touch* again = touches.createTouch(102, Vector2(0, 0), nullptr, Touch::TypeSceneWindow);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->getType(), Touch::TypeSceneWindow);
}

TEST(TouchManager, ADestroyedWindowLeavesEveryTouchRoutedToIt)
{
    TouchManager touches;
    Touch* a = touches.createTouch(1, Vector2(0, 0), fakeWindow(1), 0);
    Touch* b = touches.createTouch(2, Vector2(0, 0), fakeWindow(1), 0);
    Touch* c = touches.createTouch(3, Vector2(0, 0), fakeWindow(2), 0);
    touches.onWindowDestroyed(fakeWindow(1));
    EXPECT_EQ(a->getWindow(), nullptr);
    EXPECT_EQ(b->getWindow(), nullptr);
    EXPECT_EQ(c->getWindow(), fakeWindow(2));
}

TEST(Touch, AMoveKeepsThePreviousPoint)
{
    Touch touch(0, 7, Vector2(1, 1), nullptr);
    touch.moveTo(Vector2(5, 6));
    touch.moveTo(Vector2(8, 9));
    EXPECT_EQ(touch.getPrevPoint().x, 5.0f);
    EXPECT_EQ(touch.getTouchPoint().y, 9.0f);
    EXPECT_EQ(touch.getStartPoint().x, 1.0f);
    EXPECT_EQ(touch.getTouchId(), 7u);
}
}
