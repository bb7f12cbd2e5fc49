#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowType.h"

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
// Nothing runs for no touch or a touch whose window is gone.
template <typename Handle>
void routeTouch(GUISystem& system, Touch* touch, std::int32_t phase, Handle handle)
{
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
            scroll->TouchDown(point, id);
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
            // The finger left its window.
            if (window->isEnableLongTouch() && touch->getLongTouchFlag())
                window->MotionRelease(id);
            GUIWindow* scroll = window->GetInScroll();
            if (!(under != nullptr && scroll != nullptr && under->GetInScroll() == scroll))
                window->MotionRelease(id);
            if (!slipsOutOfBounds(scroll))
            {
                // A release handler may have destroyed the window under the finger: the touch
                // manager has already forgotten it, so the touch must not take it up again.
                if (under != nullptr && under->IsDestroy())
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
            scroll->TouchMove(point, id);
            if (slipsOutOfBounds(window) || slipsOutOfBounds(scroll))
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
        if (GUIWindow* scroll = window->GetInScroll())
        {
            scroll->TouchUp(point, id);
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
                    window->onDragEnd(touch);
                window->MotionRelease(id);
                return;
            }
        }
        GUIWindow* under = GetTargetGUIWindow(point);
        if (under != window && touch->getType() != Touch::TypeSceneWindow)
        {
            window->MotionRelease(id);
            if (under != nullptr)
                under->TouchUp(point, id);
        }
        else
        {
            if (touch->getLongTouchFlag())
            {
                window->MotionRelease(id);
                window->onLongTouchEnd(touch);
            }
            window->TouchUp(point, id);
        }
        if (m_dragCapture != under && m_dragCapture != window)
            m_dragCapture = nullptr;
        if (window->isEnableDrag())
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
        if (GUIWindow* scroll = window->GetInScroll())
            scroll->TouchUp(point, id);
        window->MotionRelease(id);
        if (window->isEnableDrag())
            window->onDragEnd(touch);
    });
}
}
