/*
 * Keeps the touch records in a fixed array of slots, with a bit mask of taken slots and an ordered
 * map from touch id to slot beside it. createTouch fills all three; destroyTouch clears them in
 * stages, telling the destroy listeners and the GUI system while the record is still alive. The
 * scene queries walk the map, so their order is by id and not by slot. The point and window
 * bookkeeping of a single touch is here too.
 */
#include "engine/gui/TouchManager.h"

#include "engine/gui/GUISystem.h"
#include "engine/log/Log.h"

#include <cinttypes>
#include <cmath>

namespace ZEPH
{
TouchManager::~TouchManager()
{
    // Runs before the members are destroyed, so the listeners still get live records.
    for (const auto& touch : m_slots)
        if (touch != nullptr)
            for (const auto& [owner, listener] : m_destroyListeners)
                listener(touch.get());
}

void TouchManager::addDestroyListener(const void* owner, DestroyListener listener)
{
    removeDestroyListener(owner);
    m_destroyListeners.emplace_back(owner, std::move(listener));
}

void TouchManager::removeDestroyListener(const void* owner)
{
    std::erase_if(m_destroyListeners, [owner](const auto& entry) { return entry.first == owner; });
}

void Touch::setTouchPoint(const Vector2& point, float threshold)
{
    m_prevPoint = m_touchPoint;
    m_touchPoint = point;
    if (!m_bHasPoint)
    {
        m_startPoint = m_prevPoint = point;
        m_bHasPoint = true;
    }
    const Vector2 offset = m_touchPoint - m_startPoint;
    // The distance must exceed the threshold: with 5, an offset of (3, 4) is exactly 5 and does
    // not count as moved. A first point has offset zero.
    if (!m_bMoved && std::sqrt(offset.x * offset.x + offset.y * offset.y) > threshold)
        m_bMoved = true;
}

void Touch::forgetWindow(const void* window)
{
    if (static_cast<const void*>(m_pWindow) == window)
        m_pWindow = nullptr;
    if (static_cast<const void*>(m_pCEGUIWindow) == window)
        m_pCEGUIWindow = nullptr;
}

Touch* TouchManager::createTouch(std::int64_t id, std::int32_t type, std::int32_t timeStamp)
{
    // A second record would take a slot that its id could never reach again.
    if (Touch* existing = getTouch(id))
    {
        ZEPH_LOG_ERROR("createTouch: touch %" PRId64 " already has a record", id);
        return existing;
    }
    std::int32_t slot = 0;
    // Finds the lowest clear bit: a mask of 0b01011 gives slot 2.
    while (slot < MaxTouches && (m_usedSlots & (1u << slot)) != 0)
        ++slot;
    if (slot == MaxTouches)
    {
        ZEPH_LOG_ERROR("The touches is more than MAX_TOUCHES, unusedIndex = %d", -1);
        return nullptr;
    }
    m_usedSlots |= 1u << slot;
    auto touch = std::make_unique<Touch>(type, timeStamp);
    touch->setIndex(slot);
    touch->setTouchId(id);
    m_slots[static_cast<std::size_t>(slot)] = std::move(touch);
    m_slotIds[static_cast<std::size_t>(slot)] = id;
    m_slotMap.emplace(id, slot);
    return m_slots[static_cast<std::size_t>(slot)].get();
}

void TouchManager::destroyTouch(std::int64_t id)
{
    const auto found = m_slotMap.find(id);
    if (found == m_slotMap.end())
        return;
    const std::int32_t slot = found->second;
    // Erased before the slot is emptied: the scene queries dereference the slot of every map entry
    // without a null check.
    m_slotMap.erase(found);
    // Out of its slot before the listeners hear it, so that they no longer find it by its id; the
    // slot stays taken until they are done.
    const std::unique_ptr<Touch> touch = std::move(m_slots[static_cast<std::size_t>(slot)]);
    // A copy: a listener may remove itself.
    for (const auto& [owner, listener] : std::vector(m_destroyListeners))
        listener(touch.get());
    if (GUISystem* gui = GUISystem::Instance())
        gui->ForgetRoutedTouch(touch.get());
    // Until here a touch that a listener creates gets another slot, so this clears no newer
    // record's bit.
    m_usedSlots &= ~(1u << slot);
}

std::int32_t TouchManager::getSceneTouchCount() const
{
    std::int32_t count = 0;
    for (const auto& [id, slot] : m_slotMap)
        count += m_slots[static_cast<std::size_t>(slot)]->getType() == Touch::TypeScene ? 1 : 0;
    return count;
}

Touch* TouchManager::sceneTouch(std::int32_t rank) const
{
    for (const auto& [id, slot] : m_slotMap)
    {
        Touch* touch = m_slots[static_cast<std::size_t>(slot)].get();
        // rank falls only on scene touches: with scene ids 4 and 9, rank 1 skips 4 and returns 9.
        if (touch->getType() == Touch::TypeScene && rank-- == 0)
            return touch;
    }
    return nullptr;
}

void TouchManager::onWindowDestroyed(const void* window)
{
    for (const auto& touch : m_slots)
    {
        if (touch != nullptr)
            touch->forgetWindow(window);
    }
}
}
