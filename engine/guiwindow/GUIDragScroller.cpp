/*
 * Turns touches into a scroll position for the owner. A touch that went down on the owner takes
 * the GUI system's drag capture once it has moved far enough; moves then shift the position, and
 * after the release the per-frame update coasts and springs back. Both paths share position and
 * velocity, and the update stands still while the capture is held. The limit comes with each call,
 * so later updates bring the content back when the range shrinks.
 */
#include "engine/guiwindow/GUIDragScroller.h"

#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/TouchEventWatch.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// Below this a finger has not moved yet; the distance accumulates.
constexpr float MoveThreshold = 1.0f;
// Past either end the content follows the finger by this much.
constexpr float RubberBandFactor = 0.25f;
// Speeds are in position units per Update call, not per second, so coasting depends on the frame
// rate.
constexpr float MaxSpeed = 50.0f;
constexpr float InsideDecay = 0.92f;
constexpr float OutsideDecay = 0.2f;
constexpr float StopSpeed = 2.0f;
constexpr float SpringBack = 0.3f;
constexpr float SnapDistance = 2.0f;
}

// Only m_touching is dropped. A capture already held goes on, so a drag may continue outside the
// owner.
void GUIDragScroller::CheckTouchStillValid()
{
    const GUISystem* system = GUISystem::Instance();
    const GUISystem::CurrentTouch routed = system != nullptr ? system->GetCurrentTouch() : GUISystem::CurrentTouch();
    if (routed.touch == nullptr || routed.phase == GUISystem::TouchPhaseUp ||
        !m_owner->IsHit(routed.touch->getTouchPoint()))
        m_touching = false;
}

void GUIDragScroller::OnTouchDown(const Vector2& point)
{
    // Further downs are ignored while a touch is on, so a finger refused tracking below cannot
    // gain it by a repeated down.
    if (m_touching)
        return;
    m_touching = true;
    GUISystem* system = GUISystem::Instance();
    if (system == nullptr || system->GetCurrentTouch().phase != GUISystem::TouchPhaseDown)
    {
        // A finger that slid onto the owner never drags it.
        m_tracking = false;
        return;
    }
    m_tracking = true;
    m_lastX = point.x;
    m_lastY = point.y;
    m_velocity = 0.0f;
    // Still coasting from an earlier drag: the touch holds the content at once.
    if (m_moved && !m_captured && system->SetDragCapture(m_owner))
        m_captured = true;
}

float GUIDragScroller::OnTouchMove(const Vector2& point, float limit)
{
    CheckTouchStillValid();
    if (!m_captured && !(m_touching && m_tracking))
        return m_position;
    const float d = m_horizontal != 0 ? point.x - m_lastX : point.y - m_lastY;
    if (!m_captured)
    {
        // The last point is not updated on this return: two moves of 0.6 along the axis measure
        // 0.6, then 1.2, and the second starts the drag.
        if (std::fabs(d) < MoveThreshold)
            return m_position;
        GUISystem* system = GUISystem::Instance();
        // When the capture is refused the last point also stays, so the next move tries again with
        // the whole distance.
        if (system == nullptr || !system->SetDragCapture(m_owner))
            return m_position;
        m_captured = true;
        m_moved = true;
    }
    m_lastX = point.x;
    m_lastY = point.y;
    m_velocity = d;
    // Content smaller than the view has a positive limit; lower is then 0 and the only resting
    // position is 0. With a limit of -300, a move of -40 from -290 reaches -330 in full, and the
    // next one adds only -10.
    const float lower = std::min(limit, 0.0f);
    m_position += (m_position > 0.0f || m_position < lower) ? d * RubberBandFactor : d;
    // The move's handlers may free the owner, and this scroller with it.
    const float position = m_position;
    const TouchEventWatch owner(m_owner);
    FireMoveChange();
    // Read again where the owner still stands, since a handler may have set the position.
    return owner.windowKept() ? m_position : position;
}

void GUIDragScroller::OnTouchUp()
{
    // The velocity of the last move is left in place for Update to coast on.
    m_touching = false;
    ReleaseCapture();
}

void GUIDragScroller::OnMotionRelease()
{
    CheckTouchStillValid();
    ReleaseCapture();
}

float GUIDragScroller::Update(float /*elapsed*/, float limit)
{
    if (m_captured)
        return m_position;
    const float lower = std::min(limit, 0.0f);
    const bool outside = m_position > 0.0f || m_position < lower;
    const float before = m_position;
    if (m_velocity != 0.0f)
    {
        const float speed = std::clamp(m_velocity, -MaxSpeed, MaxSpeed);
        m_position += speed;
        // Decays the clamped speed, so a velocity of 80 moves 50 and leaves 46 inside the range.
        // Whether it was outside was decided before this step, so the step that crosses an end
        // still decays slowly.
        m_velocity = speed * (outside ? OutsideDecay : InsideDecay);
        if (std::fabs(m_velocity) < StopSpeed)
            m_velocity = 0.0f;
    }
    else if (outside)
    {
        // From 10 past the start the content goes to 7, then 4.9, and so on; once within
        // SnapDistance it is put exactly on the end, which the shrinking steps alone would not
        // reach.
        float back = m_position > 0.0f ? -m_position : lower - m_position;
        if (std::fabs(back) > SnapDistance)
            back *= SpringBack;
        m_position += back;
    }
    else
    {
        // Cleared only at rest, so a touch during coasting or spring-back can still take the
        // capture at once.
        m_moved = false;
        return m_position;
    }
    if (m_position != before)
        FireMoveChange();
    return m_position;
}

void GUIDragScroller::ReleaseCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    // Only the capture this scroller holds: another widget may have taken it since.
    GUISystem* system = GUISystem::Instance();
    if (system != nullptr && system->GetDragCapture() == m_owner)
        system->ClearDragCapture();
}

void GUIDragScroller::FireMoveChange()
{
    ScrollEventArgs args(m_position);
    m_owner->fireEvent(ScrollMoveChangeEvent, args);
}
}
