#include "engine/config/GlobalProperty.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/TouchManager.h"
#include "engine/root/Root.h"

#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/system/LogCapture.h"

#include <string>

namespace
{
using namespace ZEPH;

// A GUI system with a 960 × 640 root, the engine clock in the test's hands and the two long-touch
// times at 500 (GUI) and 300 (others) milliseconds.
class TouchManagerTick : public GUIWindowFixture
{
protected:
    TouchManagerTick()
    {
        LogCapture::install();
        Singleton<Root>::create()->setMicrosecondClock([this] { return m_now * 1000; });
        m_pProperties = Singleton<GlobalProperty>::create();
        m_pProperties->setIntProperty("UILongTouchTime", 500);
        m_pProperties->setIntProperty("LongTouchTime", 300);
        m_pSystem = Singleton<GUISystem>::create();
        root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        m_pSystem->SetRootWindow(root);
        button = makeChild(root, "button", 10, 10, 50, 50);
        other = makeChild(root, "other", 100, 10, 50, 50);
        button->setEnableLongTouch(true);
        other->setEnableLongTouch(true);
    }
    ~TouchManagerTick() override
    {
        m_pSystem->SetRootWindow(nullptr);
        Singleton<TouchManager>::destroy();
        Singleton<GUISystem>::destroy();
        Singleton<GlobalProperty>::destroy();
        Singleton<Root>::destroy();
    }

    // A GUI touch pressed on the window at the point, now.
    Touch* press(std::int64_t id, GUIWindow* window, const Vector2& point)
    {
        Touch* touch = touches.createTouch(id, Touch::TypeGUI, static_cast<std::int32_t>(m_now));
        touch->setWindow(window);
        touch->setTouchPoint(point, 10.0f);
        return touch;
    }
    static std::size_t longTouchStartsOf(const std::string& window)
    {
        const std::string events = GUIEventRecorder::take();
        const std::string mark = window + ":WindowLongTouchStart";
        std::size_t count = 0;
        for (std::size_t at = events.find(mark); at != std::string::npos; at = events.find(mark, at + 1))
            ++count;
        return count;
    }

    GUIEventRecorder recorder;
    std::int64_t m_now = 1000;
    GlobalProperty* m_pProperties = nullptr;
    GUISystem* m_pSystem = nullptr;
    GUIWindow* root = nullptr;
    GUIWindow* button = nullptr;
    GUIWindow* other = nullptr;
    TouchManager& touches = *Singleton<TouchManager>::create();
};
}

TEST_F(TouchManagerTick, AGUITouchHeldOnItsWindowStartsOneLongTouch)
{
    Touch* touch = press(1, button, Vector2(20, 20));
    m_now += 500;
    touches.tick();
    EXPECT_FALSE(touch->getLongTouchFlag());
    EXPECT_EQ(longTouchStartsOf("button"), 0u);
    m_now += 1;
    touches.tick();
    EXPECT_TRUE(touch->getLongTouchFlag());
    EXPECT_FALSE(touch->isClick());
    m_now += 1000;
    touches.tick();
    EXPECT_EQ(longTouchStartsOf("button"), 1u);
}

TEST_F(TouchManagerTick, NoLongTouchOverAnotherWindowOrWithLongTouchOff)
{
    Touch* slid = press(1, button, Vector2(20, 20));
    slid->setTouchPoint(Vector2(110, 20), 10.0f); // now over the other window
    button->setEnableLongTouch(true);
    Touch* off = press(2, other, Vector2(120, 30));
    other->setEnableLongTouch(false);
    m_now += 2000;
    touches.tick();
    EXPECT_FALSE(slid->getLongTouchFlag());
    EXPECT_FALSE(off->getLongTouchFlag());
    const std::string events = GUIEventRecorder::take();
    EXPECT_EQ(events.find("WindowLongTouchStart"), std::string::npos) << events;
}

TEST_F(TouchManagerTick, OtherTouchesBecomeLongAfterTheirOwnTime)
{
    Touch* scene = touches.createTouch(5, Touch::TypeScene, static_cast<std::int32_t>(m_now));
    Touch* windowless = press(6, nullptr, Vector2(20, 20));
    m_now += 300;
    touches.tick();
    EXPECT_FALSE(scene->getLongTouchFlag());
    m_now += 1;
    touches.tick();
    EXPECT_TRUE(scene->getLongTouchFlag());
    m_now += 1000;
    touches.tick();
    EXPECT_FALSE(windowless->getLongTouchFlag());
}

TEST_F(TouchManagerTick, TheWindowOfATouchIsGoneOnceDestroyed)
{
    Touch* first = press(1, button, Vector2(20, 20));
    Touch* second = press(2, other, Vector2(120, 20));
    EXPECT_EQ(first->getWindow(), button);
    // The GUI system tells the manager; the window waits in the dead pool meanwhile.
    m_pManager->DestroyGUIWindow(button);
    EXPECT_EQ(first->getWindow(), nullptr);
    EXPECT_EQ(second->getWindow(), other);
    m_now += 2000;
    touches.tick();
    EXPECT_FALSE(first->getLongTouchFlag());

    // A window that is being destroyed is no window of its touches, told or not.
    Touch loose(Touch::TypeGUI, 0);
    loose.setWindow(other);
    m_pManager->DestroyGUIWindow(other);
    EXPECT_EQ(loose.getWindow(), nullptr);
}
