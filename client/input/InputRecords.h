#pragma once

#include "engine/math/Vector2.h"
#include "engine/memory/InlineSlotAllocator.h"
#include "engine/memory/StlAllocator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QUADRON
{
// The first field of every event record.
enum class InputType : std::int32_t
{
    Mouse = 1,
    Keyboard = 2,
    TouchScreen = 3,
};

// The event records of the input chain, as the window procedure and scripts build them.
struct MouseInput
{
    enum SubType : std::int32_t
    {
        LeftDown = 1,
        LeftUp = 2,
        RightDown = 3,
        RightUp = 4,
        Move = 7,
        Leave = 8,
        // The amount travels in the y coordinate.
        Zoom = 9,
    };

    InputType type = InputType::Mouse;
    std::int32_t subtype = 0;
    ZEPH::Vector2 position; // client pixels
};

struct KeyboardInput
{
    enum SubType : std::int32_t
    {
        KeyDown = 1,
        KeyUp = 2,
    };

    InputType type = InputType::Keyboard;
    std::int32_t subtype = 0;
    std::int32_t code = 0; // a Windows virtual-key code
};

struct TouchScreenInput
{
    enum SubType : std::int32_t
    {
        Begin = 1,
        End = 2,
        Move = 3,
        Cancel = 4,
        // The first finger's y coordinate is the amount.
        Zoom = 5,
    };

    struct SingleTouch
    {
        std::int32_t id = 0;
        ZEPH::Vector2 position; // client pixels
    };

    // A record keeps this many fingers in itself, so building one for an event of up to that
    // many fingers (nearly every event) allocates nothing.
    static constexpr std::size_t InlineTouches = 4;
    using Touches = std::vector<SingleTouch, ZEPH::InlineSlotAllocator<SingleTouch, InlineTouches>>;

    TouchScreenInput() : touches(Touches::allocator_type(&m_touchSlots)) { touches.reserve(InlineTouches); }
    // A copy or a moved-to record keeps the fingers in its own slots, never in the other's.
    TouchScreenInput(const TouchScreenInput& other) : TouchScreenInput() { *this = other; }
    TouchScreenInput(TouchScreenInput&& other) : TouchScreenInput() { *this = std::move(other); }
    TouchScreenInput& operator=(const TouchScreenInput& other) = default;
    TouchScreenInput& operator=(TouchScreenInput&& other) = default;

    // Takes the finger out of the event for the handlers after the current one. Inline while the
    // taken ids fit in the record, as for nearly every event.
    void consumeTouch(const SingleTouch& touch)
    {
        if (m_nConsumed < InlineConsumedIds)
        {
            const auto end = m_inlineConsumedIds.begin() + m_nConsumed;
            if (std::find(m_inlineConsumedIds.begin(), end, touch.id) == end)
                m_inlineConsumedIds[m_nConsumed++] = touch.id;
        }
        else
            consumeBeyondInline(touch.id);
    }
    // Ends a handler's work on the event: true when every finger was taken (the event then
    // keeps them all) or none is left; otherwise the taken fingers are dropped. Every handler of
    // every event ends with it: the two common outcomes need no call.
    bool removeConsumedTouches()
    {
        // Equal counts leave the event whole: a handler that took every finger stops the chain.
        if (touches.size() == m_nConsumed)
            return true;
        // Nothing taken: the event goes on as it is.
        if (m_nConsumed == 0)
            return false;
        return dropConsumedTouches();
    }

    InputType type = InputType::TouchScreen;
    std::int32_t subtype = 0;

private:
    // Declared before the fingers, which live in it while they fit. Copying or assigning a record
    // leaves it as it is: each record's fingers keep to its own slots.
    struct TouchSlots : ZEPH::InlineSlots<SingleTouch, InlineTouches>
    {
        TouchSlots() = default;
        TouchSlots(const TouchSlots&) {}
        TouchSlots& operator=(const TouchSlots&) { return *this; }
    };
    TouchSlots m_touchSlots;

public:
    // In the order the platform reported them.
    Touches touches;

private:
    static constexpr std::size_t InlineConsumedIds = 4;

    bool isConsumed(std::int32_t id) const;
    void consumeBeyondInline(std::int32_t id);
    bool dropConsumedTouches();

    // The ids taken during the current handler call, without repeats; a handful at most, so the
    // first few sit in the record itself and taking a finger allocates nothing.
    std::array<std::int32_t, InlineConsumedIds> m_inlineConsumedIds{};
    std::size_t m_nConsumed = 0;
    std::vector<std::int32_t, ZEPH::SA<std::int32_t>> m_moreConsumedIds;
};
}
