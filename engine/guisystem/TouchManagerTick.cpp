/*
 * Checks the held time of each current touch once a tick and marks those held long enough as long
 * touches. A GUI touch must also still be over its window, whose handler runs before the mark is
 * set; other touches are only marked. As handlers can change the set of touches, the loop walks a
 * copy of the ids and looks each one up afresh.
 */
#include "engine/config/GlobalProperty.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/TouchManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/root/Root.h"

#include <array>
#include <span>

namespace ZEPH
{
namespace
{
std::int32_t intProperty(const char* name)
{
    const GlobalProperty* properties = GlobalProperty::Instance();
    return properties != nullptr ? properties->getIntProperty(name) : 0;
}

std::int32_t nowMilliseconds()
{
    const Root* root = Root::Instance();
    return root != nullptr ? static_cast<std::int32_t>(root->getTimerMilliseconds()) : 0;
}
}

// A window already marked destroyed reads as null, so callers need only the null check.
GUIWindow* Touch::getWindow() const { return m_pWindow != nullptr && !m_pWindow->IsDestroy() ? m_pWindow : nullptr; }

void TouchManager::tick()
{
    ZEPH_PROFILE_NAMED("ZEPH::TouchManager::tick");
    const std::int32_t now = nowMilliseconds();
    const std::int32_t uiLongTouchTime = intProperty("UILongTouchTime");
    const std::int32_t longTouchTime = intProperty("LongTouchTime");
    const GUISystem* gui = GUISystem::Instance();
    // The ids as they stand: a long-touch handler may end or make touches, so each is found again,
    // and one gone meanwhile is passed over.
    std::array<std::int64_t, MaxTouches> ids{};
    std::size_t count = 0;
    // The copy has no bounds check: it relies on the map never holding more than MaxTouches
    // entries.
    for (const auto& [id, slot] : m_slotMap)
        ids[count++] = id;
    for (const std::int64_t id : std::span(ids.data(), count))
    {
        Touch* touch = getTouch(id);
        if (touch == nullptr)
            continue;
        const std::int32_t held = touch->heldMilliseconds(now);
        if (touch->getType() != Touch::TypeGUI)
        {
            if (held > longTouchTime)
                touch->setLongTouchFlag(true);
            continue;
        }
        // With a time of 500, a touch held 500 ms still waits and one held 501 goes on. The flag
        // keeps the handler from running again for the same touch.
        if (held <= uiLongTouchTime || touch->getLongTouchFlag())
            continue;
        GUIWindow* window = touch->getWindow();
        // Only while the finger is still over the window it pressed.
        if (window == nullptr || gui == nullptr || gui->GetTargetGUIWindow(touch->getTouchPoint()) != window ||
            !window->isEnableLongTouch())
            continue;
        window->onLongTouchStart(touch);
        // The handler may have ended the touch, so the pointer is used only if the id still leads
        // to it.
        if (getTouch(id) == touch)
            touch->setLongTouchFlag(true);
    }
}
}
