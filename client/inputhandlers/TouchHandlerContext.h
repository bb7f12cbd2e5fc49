#pragma once

#include "client/input/InputKinds.h"
#include "client/input/InputRecords.h"
#include "engine/gui/Touch.h"
#include "engine/log/Log.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <exception>

namespace QUADRON
{
class GameSettings;
class WorldClient;

// What the finger handlers read of the game around them; null when it is not there.
GameSettings* currentGameSettings();
WorldClient* currentWorld();
// Engine time in milliseconds, the clock of touch time stamps; 0 without an engine root.
std::int32_t touchClockMilliseconds();
// A move that the settings' dead zone swallows: nearer to the touch's last raw point than the
// zone on both axes. Without settings the zone is its default.
bool insideDeadZone(const ZEPH::Touch& touch, const ZEPH::Vector2& position);

// Runs one finger's step of a handler's routine; whatever it raises is logged and stays inside.
template <typename Step>
void guardFingerStep(const char* handler, const char* routine, Step&& step)
{
    try
    {
        step();
    }
    catch (const std::exception& error)
    {
        ZEPH_LOG_ERROR("%s %s: %s", handler, routine, error.what());
    }
    catch (...)
    {
        ZEPH_LOG_ERROR("%s %s: unknown exception", handler, routine);
    }
}

// The routines of a handler that keeps one for each touch sub-type: began (1), ended (2), moved
// (3), cancelled (4) and zoom (5). run answers false for a sub-type without a routine, leaving
// the event as it is; after a routine the handler's work ends with removeConsumedTouches.
template <typename Handler>
struct TouchRoutines
{
    using Routine = void (Handler::*)(TouchScreenInput&);

    Routine began = nullptr;
    Routine ended = nullptr;
    Routine moved = nullptr;
    Routine cancelled = nullptr;
    Routine zoom = nullptr;

    // The routine of a sub-type; null for one without.
    constexpr Routine routineOf(std::int32_t subtype) const
    {
        switch (subtype)
        {
        case TouchScreenInput::Begin:
            return began;
        case TouchScreenInput::End:
            return ended;
        case TouchScreenInput::Move:
            return moved;
        case TouchScreenInput::Cancel:
            return cancelled;
        case TouchScreenInput::Zoom:
            return zoom;
        default:
            return nullptr;
        }
    }

    // The touch sub-types that have a routine.
    constexpr InputKinds kinds() const
    {
        InputKinds taken = 0;
        for (std::int32_t subtype = TouchScreenInput::Begin; subtype <= TouchScreenInput::Zoom; ++subtype)
            if (routineOf(subtype) != nullptr)
                taken |= InputKind::of(InputType::TouchScreen, subtype);
        return taken;
    }

    bool run(Handler& handler, TouchScreenInput& input) const
    {
        const Routine routine = routineOf(input.subtype);
        if (routine == nullptr)
            return false;
        (handler.*routine)(input);
        return input.removeConsumedTouches();
    }
};

// The fingers both GUI handlers move: those of the GUI's own touches and of its scene windows'.
inline constexpr FingerKinds GUIMovedFingers =
    FingerKind::ofRecordType(ZEPH::Touch::TypeGUI) | FingerKind::ofRecordType(ZEPH::Touch::TypeSceneWindow);

// A touch of the engine GUI stops being a click once it lies this far from where it started.
constexpr float GUITouchMovedDistance = 10.0f;
}
