#include "engine/gui/TouchManager.h"

namespace ZEPH
{
Touch* TouchManager::createTouch(std::uint64_t touchId, const Vector2& point, GUIWindow* window, std::int32_t type)
{
    for (std::int32_t slot = 0; slot < MaxTouches; ++slot)
        if (!m_inUse[std::size_t(slot)])
        {
            m_inUse[std::size_t(slot)] = true;
            m_touches[std::size_t(slot)] = Touch(slot, touchId, point, window, type);
            return &m_touches[std::size_t(slot)];
        }
    return nullptr;
}

Touch* TouchManager::findTouch(std::uint64_t touchId)
{
    for (std::size_t slot = 0; slot < m_touches.size(); ++slot)
        if (m_inUse[slot] && m_touches[slot].getTouchId() == touchId)
            return &m_touches[slot];
    return nullptr;
}

void TouchManager::releaseTouch(Touch* touch)
{
    for (std::size_t slot = 0; slot < m_touches.size(); ++slot)
        if (&m_touches[slot] == touch)
        {
            m_inUse[slot] = false;
            m_touches[slot] = Touch();
        }
}

void TouchManager::onWindowDestroyed(const GUIWindow* window)
{
    for (Touch& touch : m_touches)
        if (touch.getWindow() == window)
            touch.setWindow(nullptr);
}
}
