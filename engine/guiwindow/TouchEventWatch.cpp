/*
 * Notes the deletion count and the touch before an event, then asks the managers again afterwards
 * and compares. The pointers themselves are only compared until the window is known to be
 * readable.
 */
#include "engine/guiwindow/TouchEventWatch.h"

#include "engine/gui/TouchManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"

namespace ZEPH
{
namespace
{
std::uint64_t deletions()
{
    const GUIWindowManager* manager = GUIWindowManager::Instance();
    return manager != nullptr ? manager->GetDeletionCount() : 0;
}
}

TouchEventWatch::TouchEventWatch(const GUIWindow* window, const Touch* touch)
    : m_pWindow(window)
    , m_nDeletions(deletions())
{
    const TouchManager* touches = TouchManager::Instance();
    // A touch that fails this leaves m_pTouch null, and touchStands() then answers true.
    if (touch != nullptr && touches != nullptr && touches->getTouch(touch->getTouchId()) == touch)
    {
        m_pTouch = touch;
        m_touchId = touch->getTouchId();
    }
}

bool TouchEventWatch::windowKept() const
{
    if (m_pWindow == nullptr)
        return false;
    // Only a cleaning of the dead pool frees windows; until then a destroyed one is still readable.
    if (deletions() == m_nDeletions)
        return true;
    const GUIWindowManager* manager = GUIWindowManager::Instance();
    return manager != nullptr && manager->IsLive(m_pWindow);
}

// The order matters: IsDestroy() reads through the pointer, so windowKept() must have passed
// first.
bool TouchEventWatch::windowStands() const { return windowKept() && !m_pWindow->IsDestroy(); }

bool TouchEventWatch::touchStands() const
{
    if (m_pTouch == nullptr)
        return true;
    const TouchManager* touches = TouchManager::Instance();
    // Comparing the pointer as well rejects a different touch found under the same id.
    return touches != nullptr && touches->getTouch(m_touchId) == m_pTouch;
}
}
