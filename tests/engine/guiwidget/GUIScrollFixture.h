/*
 * Gives scroller tests a GUI system, a root window of 960 × 640 and one finger. down makes the
 * touch that move and up go on using, so a gesture has to start with down. The touch is announced
 * to the GUI system for just the length of the handler call. Recorded scroll offsets collect in
 * one shared vector.
 */
#pragma once

#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"

#include "tests/engine/guiwidget/GUIWidgetFixture.h"

#include <memory>
#include <vector>

// The widget fixture with a GUI system, whose touch routing the scrollers read, and one finger
// driven through a widget's touch handlers as the routing calls them.
class GUIScrollFixture : public GUIWidgetFixture
{
protected:
    GUIScrollFixture()
    {
        m_pSystem = ZEPH::Singleton<ZEPH::GUISystem>::create();
        root = make("root");
        root->SetArea(ZEPH::UDim(0, 0), ZEPH::UDim(0, 0), ZEPH::UDim(0, 960), ZEPH::UDim(0, 640));
    }
    ~GUIScrollFixture() override { ZEPH::Singleton<ZEPH::GUISystem>::destroy(); }

    void down(ZEPH::GUIWindow& window, float x, float y)
    {
        m_touch = std::make_unique<ZEPH::Touch>(0, 1, ZEPH::Vector2(x, y), &window);
        // The scope ends with the function, after the handler has run, so the handler sees this
        // touch and phase as the routed ones.
        ZEPH::GUISystem::RoutedTouchScope routed(*m_pSystem, m_touch.get(), ZEPH::GUISystem::TouchPhaseDown);
        window.TouchDown(m_touch->getTouchPoint(), 1);
    }
    void move(ZEPH::GUIWindow& window, float x, float y)
    {
        m_touch->moveTo(ZEPH::Vector2(x, y));
        ZEPH::GUISystem::RoutedTouchScope routed(*m_pSystem, m_touch.get(), ZEPH::GUISystem::TouchPhaseMove);
        window.TouchMove(m_touch->getTouchPoint(), 1);
    }
    void up(ZEPH::GUIWindow& window)
    {
        // No new position is set: the release happens where the last down or move left the finger.
        ZEPH::GUISystem::RoutedTouchScope routed(*m_pSystem, m_touch.get(), ZEPH::GUISystem::TouchPhaseUp);
        window.TouchUp(m_touch->getTouchPoint(), 1);
    }
    void tap(ZEPH::GUIWindow& window, float x, float y)
    {
        down(window, x, y);
        up(window);
    }
    // The offsets of every "ScrollMoveChange" the window fires from now on.
    std::vector<float>& recordScroll(ZEPH::GUIWindow& window)
    {
        // The callback holds the fixture, so a second recorded window would add to the same
        // vector; the returned reference sees later events too.
        window.subscribeEvent("ScrollMoveChange", [this](ZEPH::EventArgs& args) {
            scrolled.push_back(static_cast<ZEPH::ScrollEventArgs&>(args).offset);
            return true;
        });
        return scrolled;
    }

    ZEPH::GUISystem* m_pSystem = nullptr;
    ZEPH::GUIWindow* root = nullptr;
    std::unique_ptr<ZEPH::Touch> m_touch;
    std::vector<float> scrolled;
};
