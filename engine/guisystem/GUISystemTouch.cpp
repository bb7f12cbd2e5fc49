#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowType.h"
#include "engine/guiwindow/TouchEventWatch.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Between down and up a finger inside a scroll window may move this far (squared, in logic
// pixels) and still click; further, it ends a drag.
constexpr float ClickSlopSquared = 400.0f;

bool isSlider(const GUIWindow& window) { return std::strcmp(window.GetType().name, GUIWindowTypes::Slider.name) == 0; }

// Runs handle(window, point, id) with the touch routed for the run: the window the touch is routed
// to, and what the window operations take of the touch, its current logic point and its id.
// Nothing runs for no touch or a touch whose window is gone. The window's events may run scripts
// that end the touch or destroy and free windows: a handler goes on after one only with what it
// left (TouchEventWatch), a destroyed window included, as it is still readable; and no window is
// freed before the outermost route ends.
template <typename Handle>
void routeTouch(GUISystem& system, Touch* touch, std::int32_t phase, Handle handle)
{
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    const GUISystem::RoutedTouchScope routed(system, touch, phase);
    GUIWindow* window = touch != nullptr ? touch->getWindow() : nullptr;
    if (window != nullptr)
        handle(window, touch->getTouchPoint(), touch->getTouchId());
}

bool slipsOutOfBounds(const GUIWindow* window) { return window != nullptr && window->IsEnableSlipOutOfBounds(); }
}

GUIWindow* GUISystem::GetTargetGUIWindow(const Vector2& logicPoint) const
{
    if (m_rootWindow == nullptr || !m_rootWindow->IsVisible())
        return nullptr;
    // The search yields only windows below the root: the root itself is never a target. A tree
    // that stays as it is between touches is searched through its flat list.
    const GUIHitList::Source source = m_rootWindow->GetHitListSource();
    if (!m_hitList.IsBuiltFrom(source))
    {
        if (m_hitList.IsSearching() || !m_hitList.IsSettled(source))
            return m_rootWindow->GetTargetChildAtPosition(logicPoint);
        m_rootWindow->BuildHitList(m_hitList);
    }
    GUIWindow* target = nullptr;
    if (m_hitList.Find(logicPoint, target))
        return target;
    return m_rootWindow->GetTargetChildAtPosition(logicPoint);
}

void GUISystem::handleTouchDown(Touch* touch, std::int32_t phase)
{
    routeTouch(*this, touch, phase, [&](GUIWindow* window, Vector2 point, std::uint64_t id) {
        if (GUIHyperlinkManager* links = GUIHyperlinkManager::Instance())
            if (links->OnClickHyperLink(point.x, point.y, window))
                return;
        if (m_activeEditBox != nullptr && m_activeEditBox != window)
        {
            // Typing ends where another window is touched.
            if (auto* edit = dynamic_cast<GUIEditBox*>(m_activeEditBox))
                edit->CloseKeyboard();
            SetActiveEditBox(nullptr);
        }
        if (GUIWindow* scroll = window->GetInScroll(); scroll != nullptr && scroll->IsScrollClick())
        {
            const TouchEventWatch watch(window);
            scroll->TouchDown(point, id);
            if (!watch.windowKept())
                return;
        }
        window->TouchDown(point, id);
    });
}

void GUISystem::handleTouchMove(Touch* touch, std::int32_t phase)
{
    routeTouch(*this, touch, phase, [&](GUIWindow* window, Vector2 point, std::uint64_t id) {
        if (window->isEnableDrag())
        {
            window->onDragging(touch);
            return;
        }
        GUIWindow* under = GetTargetGUIWindow(point);
        if (!isSlider(*window) && under != window && touch->getType() != Touch::TypeSceneWindow)
        {
            const TouchEventWatch watch(window, touch);
            const TouchEventWatch underWatch(under);
            // The finger left its window.
            if (window->isEnableLongTouch() && touch->getLongTouchFlag())
            {
                window->MotionRelease(id);
                if (!watch.windowAndTouchKept())
                    return;
                if (!underWatch.windowKept())
                    under = nullptr;
            }
            GUIWindow* scroll = window->GetInScroll();
            const TouchEventWatch scrollWatch(scroll);
            if (!(under != nullptr && scroll != nullptr && under->GetInScroll() == scroll))
            {
                window->MotionRelease(id);
                if (!watch.windowAndTouchKept())
                    return;
            }
            if (!(scrollWatch.windowKept() && slipsOutOfBounds(scroll)))
            {
                // A release handler may have destroyed the window under the finger: the touch
                // manager has already forgotten it, so the touch must not take it up again.
                if (!underWatch.windowStands())
                    under = nullptr;
                touch->setWindow(under);
                if (under == nullptr)
                    return;
                window = under;
            }
        }
        if (window->isEnableDrag())
        {
            window->onDragging(touch);
            return;
        }
        if (GUIWindow* scroll = window->GetInScroll())
        {
            const TouchEventWatch watch(window);
            const TouchEventWatch scrollWatch(scroll);
            scroll->TouchMove(point, id);
            if (watch.windowKept() && scrollWatch.windowKept() &&
                (slipsOutOfBounds(window) || slipsOutOfBounds(scroll)))
                window->TouchMove(point, id);
        }
        else
            window->TouchMove(point, id);
    });
}

void GUISystem::handleTouchUp(Touch* touch, std::int32_t phase)
{
    routeTouch(*this, touch, phase, [&](GUIWindow* window, Vector2 point, std::uint64_t id) {
        if (GUIHyperlinkManager* links = GUIHyperlinkManager::Instance())
            links->SetClickLink(false);
        const TouchEventWatch watch(window, touch);
        if (GUIWindow* scroll = window->GetInScroll())
        {
            const TouchEventWatch scrollWatch(scroll);
            scroll->TouchUp(point, id);
            if (!watch.windowAndTouchKept() || !scrollWatch.windowKept())
                return;
            if (slipsOutOfBounds(scroll))
            {
                window->TouchUp(point, id);
                return;
            }
            const float dx = point.x - touch->getStartPoint().x;
            const float dy = point.y - touch->getStartPoint().y;
            if (dx * dx + dy * dy > ClickSlopSquared)
            {
                if (window->isEnableDrag())
                {
                    window->onDragEnd(touch);
                    if (!watch.windowKept())
                        return;
                }
                window->MotionRelease(id);
                return;
            }
        }
        GUIWindow* under = GetTargetGUIWindow(point);
        if (under != window && touch->getType() != Touch::TypeSceneWindow)
        {
            const TouchEventWatch underWatch(under);
            window->MotionRelease(id);
            if (!watch.windowAndTouchKept())
                return;
            if (underWatch.windowKept())
                under->TouchUp(point, id);
        }
        else
        {
            if (touch->getLongTouchFlag())
            {
                window->MotionRelease(id);
                if (!watch.windowAndTouchKept())
                    return;
                window->onLongTouchEnd(touch);
                if (!watch.windowAndTouchKept())
                    return;
            }
            window->TouchUp(point, id);
        }
        // Addresses only: either window may be freed by now.
        if (m_dragCapture != under && m_dragCapture != window)
            m_dragCapture = nullptr;
        if (watch.windowAndTouchKept() && window->isEnableDrag())
            window->onDragEnd(touch);
    });
}

// Not handleTouchUp again: a cancelled touch clicks nothing, so the scroll lets go and the window
// is released wherever the finger is.
void GUISystem::handleTouchCancel(Touch* touch, std::int32_t phase)
{
    routeTouch(*this, touch, phase, [&](GUIWindow* window, Vector2 point, std::uint64_t id) {
        if (GUIHyperlinkManager* links = GUIHyperlinkManager::Instance())
            links->SetClickLink(false);
        const TouchEventWatch watch(window, touch);
        if (GUIWindow* scroll = window->GetInScroll())
        {
            scroll->TouchUp(point, id);
            if (!watch.windowAndTouchKept())
                return;
        }
        window->MotionRelease(id);
        if (watch.windowAndTouchKept() && window->isEnableDrag())
            window->onDragEnd(touch);
    });
}
}
