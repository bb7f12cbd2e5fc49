#include "client/gui/GUIManager.h"

#include "client/gui/CeguiExt.h"
#include "engine/config/GlobalProperty.h"
#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/MouseCursor.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace GUI
{
namespace
{
bool isAlive(const CEGUI::Window* window)
{
    return window != nullptr && CEGUI::WindowManager::getSingleton().isAlive(window);
}

CEGUI::Vector2f libraryPoint(const ZEPH::Vector2& point) { return CEGUI::Vector2f(point.x, point.y); }

// The nearest of the window and its ancestors that takes the drag of touches pressed inside it.
CEGUI::Window* touchTargetOf(CEGUI::Window* window)
{
    for (; window != nullptr; window = window->getParent())
        if (window->isTouchTarget())
            return window;
    return nullptr;
}

bool isLongTouchEnabled(const CEGUI::Window& window)
{
    return window.isUserStringDefined(CeguiExt::LongTouchSwitch) &&
           CEGUI::PropertyHelper<bool>::fromString(window.getUserString(CeguiExt::LongTouchSwitch));
}

// The window hears the event, then its ancestors while none handled it.
bool fireUpward(CEGUI::Window* window, const char* name, CEGUI::EventArgs& args)
{
    for (; window != nullptr && args.handled == 0; window = window->getParent())
        window->fireEvent(name, args, CEGUI::Window::EventNamespace);
    return args.handled != 0;
}

// A left-button mouse event of that name at the context's cursor, raised on the window.
bool fireMouseEvent(CEGUI::GUIContext& context, CEGUI::Window* window, const char* name)
{
    if (window == nullptr)
        return false;
    CEGUI::MouseEventArgs args(window);
    args.position = context.getMouseCursor().getPosition();
    args.moveDelta = CEGUI::Vector2f(0.0f, 0.0f);
    args.button = CEGUI::LeftButton;
    args.sysKeys = 0;
    args.wheelChange = 0.0f;
    args.clickCount = 0;
    return fireUpward(window, name, args);
}

// A touch's library window while the manager runs the library and the library still has it.
CEGUI::Window* liveTouchWindow(bool useNewUI, const ZEPH::Touch* touch)
{
    if (!useNewUI || touch == nullptr || CEGUI::WindowManager::getSingletonPtr() == nullptr)
        return nullptr;
    CEGUI::Window* window = touch->getCEGUIWindow();
    return isAlive(window) ? window : nullptr;
}

std::int32_t nowMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? static_cast<std::int32_t>(root->getTimerMilliseconds()) : 0;
}

// The three steps of a touch on one window of a context, as mouse input.
struct TouchOnWindow
{
    GUIManager& manager;
    std::map<ZEPH::Touch*, ZEPH::Vector2>& positions;
    std::set<const CEGUI::Window*>& movedWindows;
    ZEPH::Touch& touch;

    // The press, move or release goes to the window itself, not to the one under the finger: a
    // touch target is pressed through its content, and a touch stays with the window it pressed.
    // Only the touched window's press counts toward a double tap: the target's own before it would
    // start the count afresh at each tap.
    bool pressOn(CEGUI::Window& window, bool counted) const
    {
        CEGUI::GUIContext& context = window.getGUIContext();
        context.getMouseCursor().setPosition(libraryPoint(touch.getTouchPoint()));
        context.setWindowContainingMouse(&window);
        manager.setCurrentTouchId(touch.getTouchId());
        movedWindows.erase(&window);
        return counted ? context.injectMouseButtonDown(CEGUI::LeftButton)
                       : context.injectMouseButtonDownUncounted(CEGUI::LeftButton);
    }

    // From the touch's last injected position, when it has one, so that the library's move delta
    // is this touch's own; most often the cursor is still there.
    bool moveOn(CEGUI::Window& window, const std::optional<ZEPH::Vector2>& last) const
    {
        CEGUI::GUIContext& context = window.getGUIContext();
        if (last.has_value())
            if (CEGUI::MouseCursor& cursor = context.getMouseCursor(); cursor.getPosition() != libraryPoint(*last))
                cursor.setPosition(libraryPoint(*last));
        context.setWindowContainingMouse(&window);
        manager.setCurrentTouchId(touch.getTouchId());
        movedWindows.insert(&window);
        const ZEPH::Vector2& point = touch.getTouchPoint();
        return context.injectMousePosition(point.x, point.y);
    }

    bool releaseOn(CEGUI::Window& window) const
    {
        positions.erase(&touch);
        CEGUI::GUIContext& context = window.getGUIContext();
        context.getMouseCursor().setPosition(libraryPoint(touch.getTouchPoint()));
        context.setWindowContainingMouse(&window);
        manager.setCurrentTouchId(touch.getTouchId());
        movedWindows.erase(&window);
        return context.injectMouseButtonUp(CEGUI::LeftButton);
    }
};
}

CEGUI::Window* GUIManager::targetWindow(const CEGUI::GUIContext& context, const ZEPH::Vector2& point,
                                       bool allowDisabled)
{
    CEGUI::Window* root = context.getRootWindow();
    if (root == nullptr || !root->isEffectiveVisible())
        return nullptr;
    CEGUI::Window* child = root->getTargetChildAtPosition(libraryPoint(point), allowDisabled);
    return child != nullptr ? child : root;
}

void GUIManager::listenToTouchRecords()
{
    if (ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance())
        touches->addDestroyListener(this, [this](ZEPH::Touch* touch) { m_touchPositions.erase(touch); });
}

bool GUIManager::injectTouchBegin(ZEPH::Touch* touch)
{
    CEGUI::Window* window = liveTouchWindow(m_bUseNewUI, touch);
    if (window == nullptr)
        return false;
    listenToTouchRecords();
    // Two-finger gestures go to the window the latest touch began on.
    window->getGUIContext().setTouchTargetWindow(window);
    const TouchOnWindow on{*this, m_touchPositions, m_touchMovedWindows, *touch};
    // The entry first: it goes when a handler of the press destroys the record or releases the
    // touch, and the touch is read no more after that.
    m_touchPositions[touch] = touch->getTouchPoint();
    if (CEGUI::Window* target = touchTargetOf(window))
    {
        on.pressOn(*target, false);
        // The target's handlers may have destroyed the window or the touch.
        if (!isAlive(window) || !m_touchPositions.contains(touch))
            return false;
    }
    // A window that is a touch target itself is pressed twice, the second press counted.
    return on.pressOn(*window, true);
}

bool GUIManager::injectTouchMove(ZEPH::Touch* touch)
{
    CEGUI::Window* window = liveTouchWindow(m_bUseNewUI, touch);
    return window != nullptr && injectTouchMoveOnLiveWindow(*touch, *window);
}

bool GUIManager::injectTouchMoveOnLiveWindow(ZEPH::Touch& touch, CEGUI::Window& window)
{
    const TouchOnWindow on{*this, m_touchPositions, m_touchMovedWindows, touch};
    // The touch keeps an entry while its move's handlers run: the entry goes when a handler
    // destroys the record or releases the touch, and the touch is read no more after that.
    const auto [entry, added] = m_touchPositions.try_emplace(&touch, touch.getTouchPoint());
    const std::optional<ZEPH::Vector2> last = added ? std::nullopt : std::optional<ZEPH::Vector2>(entry->second);
    // Whether the library ran handlers, which may destroy the window or the touch, before its
    // own move.
    bool injected = true;
    if (CEGUI::Window* target = touchTargetOf(&window))
    {
        on.moveOn(*target, last);
    }
    else
    {
        // The finger left the window: it hears the leave before the move.
        CEGUI::GUIContext& context = window.getGUIContext();
        if (targetWindow(context, touch.getTouchPoint(), true) != &window)
            context.injectMouseLeaves();
        else
            injected = false;
    }
    if (injected && (!isAlive(&window) || !m_touchPositions.contains(&touch)))
        return false;
    const bool handled = on.moveOn(window, last);
    if (const auto kept = m_touchPositions.find(&touch); kept != m_touchPositions.end())
        kept->second = touch.getTouchPoint();
    return handled;
}

bool GUIManager::injectTouchEnd(ZEPH::Touch* touch)
{
    CEGUI::Window* window = liveTouchWindow(m_bUseNewUI, touch);
    if (window == nullptr)
        return false;
    const TouchOnWindow on{*this, m_touchPositions, m_touchMovedWindows, *touch};
    if (CEGUI::Window* target = touchTargetOf(window))
    {
        const bool dragged = isTouchMoved(target);
        on.releaseOn(*target);
        if (!isAlive(window))
            return false;
        // A dragged view took the gesture: the window under the finger gives up its press, which
        // neither clicks nor begins a double tap.
        if (dragged)
        {
            window->getGUIContext().resetMultiClick(CEGUI::LeftButton);
            window->releaseInput();
            m_touchMovedWindows.erase(window);
        }
    }
    if (touch->getLongTouchFlag())
    {
        m_touchPositions.erase(touch);
        CEGUI::GUIContext& context = window->getGUIContext();
        context.getMouseCursor().setPosition(libraryPoint(touch->getTouchPoint()));
        context.setWindowContainingMouse(window);
        setCurrentTouchId(touch->getTouchId());
        fireMouseEvent(context, window, CeguiExt::LongTouchEndEvent);
        if (!isAlive(window))
            return false;
    }
    return on.releaseOn(*window);
}

bool GUIManager::injectTouchCancel(ZEPH::Touch* touch)
{
    CEGUI::Window* window = liveTouchWindow(m_bUseNewUI, touch);
    if (window == nullptr)
        return false;
    m_touchPositions.erase(touch);
    CEGUI::GUIContext& context = window->getGUIContext();
    context.getMouseCursor().setPosition(libraryPoint(touch->getTouchPoint()));
    setCurrentTouchId(touch->getTouchId());
    // Not the left button: the pressed window gives no click.
    return context.injectMouseButtonUp(CEGUI::RightButton);
}

bool GUIManager::injectMultiTouchMove(std::vector<ZEPH::Touch*> touches)
{
    if (touches.size() != 2 || touches[1] == nullptr)
        return false;
    CEGUI::Window* window = liveTouchWindow(m_bUseNewUI, touches[0]);
    if (window == nullptr)
        return false;
    const ZEPH::Touch& first = *touches[0];
    const ZEPH::Touch& second = *touches[1];
    const auto lastPosition = [this](const ZEPH::Touch* touch) {
        const auto found = m_touchPositions.find(const_cast<ZEPH::Touch*>(touch));
        return found != m_touchPositions.end() ? libraryPoint(found->second) : CEGUI::Vector2f(0.0f, 0.0f);
    };
    const CEGUI::Vector2f firstPosition = lastPosition(&first);
    const CEGUI::Vector2f secondPosition = lastPosition(&second);
    const int firstId = static_cast<int>(first.getTouchId());
    const int secondId = static_cast<int>(second.getTouchId());
    CEGUI::Window* target = touchTargetOf(window);
    using Injection = bool (CEGUI::GUIContext::*)(float, int, int, const CEGUI::Vector2f&, const CEGUI::Vector2f&);
    // Into the touch target's context, then into the window's. A target is the window or its
    // ancestor and so shares its context, which delivers to its own touch target window whoever
    // asks: a context hears one gesture once, not twice. The target's handlers may destroy the
    // window between the two.
    const auto deliver = [&](Injection inject, float value, bool toWindow) {
        bool handled = false;
        CEGUI::GUIContext* targetContext = nullptr;
        if (target != nullptr && isAlive(target))
        {
            targetContext = &target->getGUIContext();
            handled = (targetContext->*inject)(value, firstId, secondId, firstPosition, secondPosition);
        }
        if (toWindow && isAlive(window) && &window->getGUIContext() != targetContext)
            handled = (window->getGUIContext().*inject)(value, firstId, secondId, firstPosition, secondPosition);
        return handled;
    };

    // Both measured from the first finger's current point.
    const ZEPH::Vector2 current = second.getTouchPoint() - first.getTouchPoint();
    const ZEPH::Vector2 previous = second.getPrevPoint() - first.getTouchPoint();
    const float lengthCurrent = std::sqrt(current.x * current.x + current.y * current.y);
    const float lengthPrevious = std::sqrt(previous.x * previous.x + previous.y * previous.y);
    const float delta = lengthCurrent - lengthPrevious;
    bool pinched = false;
    if (std::fabs(delta) > 0.0f)
        pinched = deliver(&CEGUI::GUIContext::injectPinch, delta, true);

    // Fingers on one point have no direction to turn.
    if (lengthCurrent == 0.0f || lengthPrevious == 0.0f)
        return pinched;
    const ZEPH::Vector2 unitPrevious = previous / lengthPrevious;
    const ZEPH::Vector2 unitCurrent = current / lengthCurrent;
    const float cosine = unitPrevious.x * unitCurrent.x + unitPrevious.y * unitCurrent.y;
    if (!(cosine < 1.0f))
        return pinched;
    float angle = std::acos(std::max(cosine, -1.0f));
    if (unitPrevious.x * unitCurrent.y - unitPrevious.y * unitCurrent.x >= 0.0f)
        angle = -angle;
    const bool rotated = deliver(&CEGUI::GUIContext::injectRotation, angle, !pinched);
    return pinched || rotated;
}

void GUIManager::checkLongTouches()
{
    if (m_touchPositions.empty())
        return;
    const std::int32_t now = nowMilliseconds();
    std::int32_t uiLongTouchTime = 0;
    std::int32_t longTouchTime = 0;
    try
    {
        if (const ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance())
        {
            uiLongTouchTime = properties->getIntProperty("UILongTouchTime");
            longTouchTime = properties->getIntProperty("LongTouchTime");
        }
    }
    catch (const std::exception& error)
    {
        // A script stored another type under the name: no long touches until it is mended.
        ZEPH_LOG_ERROR("GUIManager long touches: %s", error.what());
        return;
    }
    // A copy: the start's handlers may end touches, whose entries then go.
    const std::vector<ZEPH::Touch*> touches = [this] {
        std::vector<ZEPH::Touch*> keys;
        keys.reserve(m_touchPositions.size());
        for (const auto& [touch, position] : m_touchPositions)
            keys.push_back(touch);
        return keys;
    }();
    for (ZEPH::Touch* touch : touches)
    {
        if (!m_touchPositions.contains(touch))
            continue;
        const std::int32_t held = touch->heldMilliseconds(now);
        if (touch->getType() != ZEPH::Touch::TypeGUI)
        {
            if (held > longTouchTime)
                touch->setLongTouchFlag(true);
            continue;
        }
        if (held <= uiLongTouchTime || touch->getLongTouchFlag())
            continue;
        CEGUI::Window* window = liveTouchWindow(m_bUseNewUI, touch);
        if (window == nullptr || !isLongTouchEnabled(*window))
            continue;
        CEGUI::GUIContext& context = window->getGUIContext();
        // Only while the finger is still over the window it pressed.
        if (targetWindow(context, touch->getTouchPoint(), false) != window)
            continue;
        touch->setLongTouchFlag(true);
        fireMouseEvent(context, context.getWindowContainingMouse(), CeguiExt::LongTouchStartEvent);
    }
}
}
