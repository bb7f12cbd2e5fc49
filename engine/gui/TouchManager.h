#pragma once

#include "engine/gui/Touch.h"
#include "engine/memory/StlAllocator.h"
#include "engine/util/Singleton.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ZEPH
{
// The records of the fingers that handlers have taken, at most MaxTouches at once, found by the
// platform's touch id. Once a frame it turns held touches into long touches. Told of every
// destroyed window, so that no touch routes to a window after it is gone. Created by the engine
// root after the GUI system. Main thread only.
class TouchManager : public Singleton<TouchManager>
{
public:
    static constexpr std::int32_t MaxTouches = 5;

    TouchManager() = default;
    ~TouchManager();
    TouchManager(const TouchManager&) = delete;
    TouchManager& operator=(const TouchManager&) = delete;

    // A new record in the lowest free slot; null, with an error logged, when every slot is
    // taken. An id that has a record keeps it: that record is answered unchanged, with an error.
    Touch* createTouch(std::int64_t id, std::int32_t type, std::int32_t timeStamp);
    // An id without a record does nothing. The destroy listeners hear the record before it goes.
    void destroyTouch(std::int64_t id);
    // What is keyed by a record goes with it: a listener hears every record just before it is
    // freed, by destroyTouch or with the manager. One listener an owner; a later one replaces it.
    using DestroyListener = std::function<void(Touch*)>;
    void addDestroyListener(const void* owner, DestroyListener listener);
    void removeDestroyListener(const void* owner);
    // Every handler of every touch event asks, often several times an event: inline, over the
    // few taken slots' ids.
    Touch* getTouch(std::int64_t id) const
    {
        for (std::uint32_t used = m_usedSlots; used != 0; used &= used - 1)
        {
            const auto slot = static_cast<std::size_t>(std::countr_zero(used));
            // A slot whose record is being destroyed holds none.
            if (m_slotIds[slot] == id && m_slots[slot] != nullptr)
                return m_slots[slot].get();
        }
        return nullptr;
    }

    // The touches of the scene (type 2), in ascending id order.
    std::int32_t getSceneTouchCount() const;
    Touch* getSceneTouch1() const { return sceneTouch(0); }
    Touch* getSceneTouch2() const { return sceneTouch(1); }

    // The touch most recently pressed or moved by the engine GUI or scene handlers.
    std::int64_t getActiveTouch() const { return m_activeTouchId; }
    void setActiveTouch(std::int64_t id) { m_activeTouchId = id; }

    // Every touch loses the window, in its engine window and its GUI-library window alike.
    void onWindowDestroyed(const void* window);

    // Once a frame, from the engine GUI's update: a touch held without an accepted move for
    // longer than "LongTouchTime" (a GUI touch: "UILongTouchTime", and only over its own window
    // with long touch on, which then hears "onLongTouchStart") becomes a long touch
    // (engine/guisystem/TouchManagerTick.cpp).
    void tick();

private:
    Touch* sceneTouch(std::int32_t rank) const;

    std::map<std::int64_t, std::int32_t, std::less<>, SA<std::pair<const std::int64_t, std::int32_t>>> m_slotMap;
    std::uint32_t m_usedSlots = 0;
    // The id of each taken slot's record.
    std::array<std::int64_t, MaxTouches> m_slotIds{};
    std::int64_t m_activeTouchId = 0;
    std::array<std::unique_ptr<Touch>, MaxTouches> m_slots;
    std::vector<std::pair<const void*, DestroyListener>> m_destroyListeners;
};
}
