#include "engine/config/GlobalProperty.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/TouchManager.h"
#include "engine/root/Root.h"

#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/system/LogCapture.h"

#include <limits>
#include <string>
#include <vector>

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

// A long-touch handler (as a script's would) ends touches or destroys windows, its own or others,
// and frees a destroyed window at once as a script can: the tick and the walk up the parents go
// on with what is left, and every handler still reads a live touch.
TEST_F(TouchManagerTick, ALongTouchHandlerMayEndTouchesOrDestroyWindows)
{
    enum class Act { Nothing, EndOwnTouch, EndLaterTouch, DestroyOwnWindow, DestroyParent };
    struct Case
    {
        const char* name;
        Act act;
        const char* actor;
        const char* heard;
        const char* left;
    };
    const Case cases[] = {
        {"nothing", Act::Nothing, "inner", "inner:1 panel:1 root:1 other:2 root:2", "1:long 2:long"},
        {"its own touch", Act::EndOwnTouch, "inner", "inner:1 other:2 root:2", "2:long"},
        {"a later touch", Act::EndLaterTouch, "inner", "inner:1 panel:1 root:1", "1:long"},
        {"its own window", Act::DestroyOwnWindow, "inner", "inner:1 other:2 root:2", "1:long 2:long"},
        {"a parent window", Act::DestroyParent, "panel", "inner:1 panel:1 other:2 root:2", "1:long 2:long"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        GUIWindow* panel = makeChild(root, "panel", 200, 200, 200, 200);
        GUIWindow* inner = makeChild(panel, "inner", 10, 10, 50, 50);
        inner->setEnableLongTouch(true);
        std::string heard;
        std::vector<GUIEvent::Connection> heeding;
        for (GUIWindow* window : {inner, panel, root, other})
        {
            const std::string name = window->GetName().c_str();
            heeding.push_back(window->subscribeEvent("WindowLongTouchStart", [&, window, name](EventArgs& args) {
                heard += (heard.empty() ? "" : " ") + name + ":" +
                         std::to_string(static_cast<TouchEventArgs&>(args).touch->getTouchId());
                if (name != each.actor)
                    return true;
                switch (each.act)
                {
                case Act::Nothing: break;
                case Act::EndOwnTouch: touches.destroyTouch(1); break;
                case Act::EndLaterTouch: touches.destroyTouch(2); break;
                case Act::DestroyOwnWindow:
                case Act::DestroyParent:
                    m_pManager->DestroyGUIWindow(window);
                    m_pManager->CleanDeadPool();
                    break;
                }
                return true;
            }));
        }
        press(1, inner, Vector2(220, 220));
        press(2, other, Vector2(120, 20));
        m_now += 2000;
        touches.tick();
        EXPECT_EQ(heard, each.heard);
        std::string left;
        for (const std::int64_t id : {1, 2})
            if (const Touch* touch = touches.getTouch(id))
                left += (left.empty() ? "" : " ") + std::to_string(id) +
                        (touch->getLongTouchFlag() ? ":long" : ":held");
        EXPECT_EQ(left, each.left);

        touches.destroyTouch(1);
        touches.destroyTouch(2);
        if (m_pManager->IsLive(panel))
            m_pManager->DestroyGUIWindow(panel);
        m_pManager->CleanDeadPool();
        for (const GUIEvent::Connection& connection : heeding)
            connection->disconnect();
    }
}

// The engine's milliseconds pass 2^31 while a finger is held (after 24.8 days running, where the
// clock turns negative as an int), or a script stamps a touch at either end of the int range: the
// time held is counted round the wrap, and a stamp ahead of the clock is held no time.
TEST_F(TouchManagerTick, TheTimeHeldIsCountedRoundTheClocksWrapWhateverTheStamp)
{
    m_now = (std::int64_t(1) << 31) - 100;
    Touch* wrapped = press(1, button, Vector2(20, 20));
    Touch* early = touches.createTouch(2, Touch::TypeScene, std::numeric_limits<std::int32_t>::max());
    m_now += 501;
    touches.tick();
    EXPECT_TRUE(wrapped->getLongTouchFlag());
    EXPECT_TRUE(early->getLongTouchFlag()) << "stamped at the int's top: held 402 ms";
    m_now = 1000;
    Touch* late = touches.createTouch(3, Touch::TypeScene, std::numeric_limits<std::int32_t>::min());
    Touch* ahead = touches.createTouch(4, Touch::TypeScene, 5000);
    touches.tick();
    EXPECT_FALSE(late->getLongTouchFlag()) << "more than 2^31 ms ago reads as ahead";
    EXPECT_FALSE(ahead->getLongTouchFlag());
    EXPECT_EQ(ahead->heldMilliseconds(1000), 0);
    EXPECT_EQ(wrapped->heldMilliseconds(std::numeric_limits<std::int32_t>::min() + 401), 501);
}
