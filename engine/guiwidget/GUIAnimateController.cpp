/*
 * Animates windows from a clock that the caller advances: Start resets it, and Update adds the
 * elapsed time and places the window until the whole time has passed, then sets the final area and
 * stops. Places are worked out from stored areas and the total time, not from the last place, so
 * the frame rate does not bend the path. The fly controller first plans the coefficients of a
 * motion and then evaluates them for each frame.
 */
#include "engine/guiwidget/GUIAnimateController.h"

#include "engine/guiwindow/GUIWindow.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace ZEPH
{
namespace
{
float sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// Direction kind 3 leaves the side to chance.
bool otherSide(std::int32_t kind) { return kind == 2 || (kind == 3 && Math::RangeRandom(0.0f, 2.0f) > 1.0f); }

// Without a renderer the size is 0 0, and types 3 and 4 then start from offset 0.
Vector2 screenSize()
{
    const Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return Vector2(0.0f, 0.0f);
    return Vector2(static_cast<float>(renderer->getScreenWidth()), static_cast<float>(renderer->getScreenHeight()));
}
}

// The area is taken once, here: moving the window later changes neither the path nor the place it
// is given back at the end.
GUIAnimateController::GUIAnimateController(GUIWindow* window)
    : GUIAnimateControllerBase(window)
{
    if (window != nullptr)
        m_initialArea = window->GetArea();
}

// Type 0 leaves the controller stopped, so Update does nothing. Types 1 and 5 set their own whole
// time, the others keep the one set before.
void GUIAnimateController::Start()
{
    m_bStarted = false;
    switch (m_nAnimateType)
    {
    case 0:
        return;
    case 1:
        // Must fit the fixed steps of type 1 in DoAnimate, which change at 300 and 400 ms and end
        // at 500.
        m_nWholeTime = 500;
        m_fK1 = 0.14222223f * m_initialArea.max.x.offset;
        m_fK2 = m_initialArea.min.x.offset - m_initialArea.max.x.offset;
        break;
    case 5:
        // For type 5 this is a progress mark, not a distance: -1 before the first frame, -2 once
        // the clock has been started, -3 once the render target has been asked for.
        m_fK2 = -1.0f;
        m_fK1 = 0.09876543f;
        m_nWholeTime = 600;
        m_bNeedRT = false;
        break;
    default:
        break;
    }
    m_bStarted = true;
    m_nElapsed = 0;
}

void GUIAnimateController::Update(std::int32_t elapsed)
{
    if (!m_bStarted)
        return;
    m_nElapsed += elapsed;
    // A clock exactly at the whole time is still animated; the end is taken by the first update
    // past it.
    if (m_nElapsed <= m_nWholeTime)
    {
        DoAnimate();
        return;
    }
    // Stopped before the window is looked at, so the animation also ends when the window is gone.
    m_bStarted = false;
    m_nElapsed = 0;
    GUIWindow* window = m_window.get();
    if (window == nullptr)
        return;
    // The last animated frame usually falls short of the end, so the final values are set
    // outright. Alpha becomes 1 for every type, not just for those that fade.
    window->SetArea2(m_initialArea);
    window->SetAlpha(1.0f);
    if (m_nAnimateType == 6)
        window->SetRotateY(m_fTargetRotateY);
}

void GUIAnimateController::DoAnimate()
{
    GUIWindow* window = m_window.get();
    if (window == nullptr)
        return;
    const URect& area = m_initialArea;
    const float t = static_cast<float>(m_nElapsed);
    // A whole time of 0 from a script shows the end at once.
    const float b = m_nWholeTime > 0 ? t / static_cast<float>(m_nWholeTime) : 1.0f;
    switch (m_nAnimateType)
    {
    case 1:
    {
        // In units of 100 ms. At 0 the offset is the left edge less the right edge, which puts the
        // window just outside on the left. From 300 ms the offset dips by e and comes back: for a
        // right edge at 900, m_fK1 is 128 and e is 64, both curves give 64 less than the final
        // offset at 400 ms, and at 500 ms the dip is 0.
        const float f = t * 0.01f;
        const float e = m_fK1 / 2.0f;
        if (m_nElapsed <= 299)
            window->SetXPosition(UDim(area.min.x.scale - area.max.x.scale, area.min.x.offset - area.max.x.offset + e * f * f));
        else if (m_nElapsed <= 399)
            window->SetXPosition(UDim(area.min.x.scale, area.min.x.offset - e * (f - 3.0f) * (f - 3.0f)));
        else
            window->SetXPosition(UDim(0.0f, area.min.x.offset - e + e * (f - 4.0f) * (f - 4.0f)));
        window->SetAlpha(b);
        break;
    }
    case 2:
        // Starts with the window's bottom edge at 0. For a top of 100 and a bottom of 300 the top
        // goes from -200 over -50 at half time to 100.
        window->SetYPosition(UDim(area.min.y.scale - area.max.y.scale * (1.0f - b), area.min.y.offset - area.max.y.offset * (1.0f - b)));
        break;
    case 3:
    {
        const float width = screenSize().x;
        // The scale grows from 0 along with the offset, so the start is the screen's edge whatever
        // the final scale. With a width of 1280 and a final offset of 200, half time gives 740.
        window->SetXPosition(UDim(b * area.min.x.scale, width + (area.min.x.offset - width) * b));
        break;
    }
    case 4:
    {
        const float height = screenSize().y;
        window->SetYPosition(UDim(b * area.min.y.scale, height + (area.min.y.offset - height) * b));
        break;
    }
    case 5:
        // The first frame after the start only starts the clock: the window may have waited
        // for its first draw since.
        if (m_fK2 == -1.0f)
        {
            m_fK2 = -2.0f;
            m_nElapsed = 0;
            return;
        }
        window->SetAlpha(b);
        // Runs on the second frame. With updates of 16 ms the first resets the clock and leaves
        // alpha alone, the second sets alpha to 16/600 and asks for the render target.
        if (m_fK2 == -2.0f)
        {
            m_fK2 = -3.0f;
            m_bNeedRT = true;
        }
        break;
    case 6:
        // Ends on the target angle: with a target of 0 and an angle of 360 it goes from -360 over
        // -180 to 0.
        window->SetRotateY(m_fTargetRotateY - m_fRotateAngle + m_fRotateAngle * b);
        break;
    default:
        break;
    }
}

GUIFlyAnimateController::GUIFlyAnimateController(GUIWindow* window)
    : GUIAnimateControllerBase(window)
{
}

void GUIFlyAnimateController::SetBeginArea()
{
    if (GUIWindow* window = m_window.get())
        m_beginArea = window->GetArea();
}

void GUIFlyAnimateController::SetEndArea()
{
    if (GUIWindow* window = m_window.get())
        m_endArea = window->GetArea();
}

void GUIFlyAnimateController::Start()
{
    m_bStarted = true;
    m_nElapsed = 0;
    // Holds for modes without a plan; modes 0 to 2 replace it at once, so a time from SetFlyTime
    // does not outlast Start.
    m_nWholeTime = 800;
    onChangeAnimateInfo();
}

// Plans the motion from the present areas and info and puts the window at the begin. The clock is
// not reset here, so a call in mid-flight goes on from the time already elapsed.
void GUIFlyAnimateController::onChangeAnimateInfo()
{
    const UVector2& begin = m_beginArea.min;
    switch (m_info.mode)
    {
    case 0:
        m_nWholeTime = m_info.flyTime;
        planLine(begin, m_info.flyTime, m_info.speed, m_info.directionKind);
        break;
    case 1:
        m_nWholeTime = m_info.flyTime;
        planArc(m_endArea.min, m_info.flyTime, m_info.speed, m_info.directionKind);
        break;
    case 2:
    {
        // Covers both phases, so that Update does not take the end area during the side arc; a fly
        // time of 500 gives 780. The switch to the second phase sets it back to the fly time.
        m_nWholeTime = m_info.flyTime + SidePhaseTime;
        const float ex = m_endArea.min.x.offset - begin.x.offset;
        const float ey = m_endArea.min.y.offset - begin.y.offset;
        const float span = std::fabs(ex) + std::fabs(ey);
        // Equal begin and end have no side to step to: the mid position is the begin.
        const float u = span > 0.0f ? 1.0f / span : 0.0f;
        // The step aside (m, -n) is at right angles to the way and its two parts add up to 150.
        // For a way of 300, 100 the span is 400, m is 37.5 and n is 112.5.
        const float m = sign(ey) * std::fabs(ey) * u * 150.0f;
        const float n = sign(ex) * std::fabs(ex) * u * 150.0f;
        // Keeps the side chosen below. Passing direction kind 3 on to planArc would draw chance a
        // second time, and the arc could bend to a side that does not match the step.
        std::int32_t kind = 1;
        m_midPosition = begin;
        if (otherSide(m_info.directionKind))
        {
            m_midPosition.x.offset -= m;
            m_midPosition.y.offset += n;
            kind = 2;
        }
        else
        {
            m_midPosition.x.offset += m;
            m_midPosition.y.offset -= n;
        }
        planArc(m_midPosition, SidePhaseTime, 80.0f, kind);
        m_info.firstPhase = true;
        break;
    }
    default:
        return;
    }
    placeAt(begin, 0.0f);
}

void GUIFlyAnimateController::planLine(const UVector2& from, std::int32_t duration, float magnitude, std::int32_t kind)
{
    m_motion = Motion();
    // One unit is 50 ms, the same 0.02 that placeForElapsed uses for a line; the two must change
    // together.
    const float s = static_cast<float>(duration) * 0.02f;
    // No flight time: the window stays put until the end area is taken.
    if (!(s > 0.0f))
        return;
    const float dx = m_endArea.min.x.offset - from.x.offset;
    const float dy = m_endArea.min.y.offset - from.y.offset;
    if (kind == 1)
    {
        m_motion.linearX = dx / s;
        m_motion.linearY = dy / s;
        return;
    }
    if (dx != 0.0f && dy != 0.0f)
    {
        const float length = std::sqrt(dx * dx + dy * dy);
        const float direction = kind == 3 ? -1.0f : 1.0f;
        m_motion.accelerationX = direction * magnitude * dx / length;
        m_motion.accelerationY = direction * magnitude * dy / length;
    }
    else if (dy == 0.0f)
        m_motion.accelerationX = dx < 0.0f ? -magnitude : magnitude;
    else
        m_motion.accelerationY = dy < 0.0f ? -magnitude : magnitude;
    // Chosen so that the acceleration cancels out at the end and the window arrives after s units.
    // With s 10, dx 200 and an acceleration of 4 the initial speed is 0: a quarter of the way is
    // done at half time, all of it at the end.
    m_motion.initialX = dx / s - m_motion.accelerationX * s / 2.0f;
    m_motion.initialY = dy / s - m_motion.accelerationY * s / 2.0f;
}

void GUIFlyAnimateController::planArc(const UVector2& to, std::int32_t duration, float magnitude, std::int32_t kind)
{
    m_motion = Motion();
    // One unit is 100 ms here, not the 50 of a line, and has to match the 0.01 in placeForElapsed.
    const float s = static_cast<float>(duration) * 0.01f;
    const float dx = to.x.offset - m_beginArea.min.x.offset;
    const float dy = to.y.offset - m_beginArea.min.y.offset;
    // Nowhere to go, or no time to go there: no arc either.
    if (!(s > 0.0f) || (dx == 0.0f && dy == 0.0f))
        return;
    m_motion.linearX = dx / s;
    m_motion.linearY = dy / s;
    if (dx != 0.0f && dy != 0.0f)
    {
        // The acceleration is at right angles to the way, so it bends the path without changing
        // the progress along it.
        const float length = std::sqrt(dx * dx + dy * dy);
        m_motion.accelerationX = -magnitude * dy / length;
        m_motion.accelerationY = magnitude * dx / length;
    }
    else if (dy == 0.0f)
        m_motion.accelerationY = magnitude;
    else
        m_motion.accelerationX = -magnitude;
    // Has to come before the initial speeds, which are derived from the final sign of the
    // acceleration.
    if (otherSide(kind))
    {
        m_motion.accelerationX = -m_motion.accelerationX;
        m_motion.accelerationY = -m_motion.accelerationY;
    }
    // Makes the sideways part 0 at both ends and largest in the middle, at acceleration * s * s /
    // 8. The side arc of 280 ms at 80 bends by about 78 pixels.
    m_motion.initialX = -m_motion.accelerationX * s / 2.0f;
    m_motion.initialY = -m_motion.accelerationY * s / 2.0f;
}

void GUIFlyAnimateController::placeAt(const UVector2& from, float units)
{
    GUIWindow* window = m_window.get();
    if (window == nullptr)
        return;
    // One formula serves both plans, since each starts from a cleared Motion and leaves the terms
    // it does not use at 0. Only offsets move: the scale stays that of the start until the end
    // area is set.
    const float x = from.x.offset + (m_motion.linearX + m_motion.initialX) * units + m_motion.accelerationX * units * units / 2.0f;
    const float y = from.y.offset + (m_motion.linearY + m_motion.initialY) * units + m_motion.accelerationY * units * units / 2.0f;
    window->SetPosition(UVector2(UDim(from.x.scale, x), UDim(from.y.scale, y)));
}

void GUIFlyAnimateController::Update(std::int32_t elapsed)
{
    if (!m_bStarted)
        return;
    m_nElapsed += elapsed;
    if (m_nElapsed > m_nWholeTime)
    {
        m_bStarted = false;
        m_nElapsed = 0;
        if (GUIWindow* window = m_window.get())
            window->SetArea2(m_endArea);
        return;
    }
    placeForElapsed();
}

void GUIFlyAnimateController::DoAnimate() { placeForElapsed(); }

void GUIFlyAnimateController::placeForElapsed()
{
    const float t = static_cast<float>(m_nElapsed);
    switch (m_info.mode)
    {
    case 0:
        placeAt(m_beginArea.min, t * 0.02f);
        break;
    case 1:
        placeAt(m_beginArea.min, t * 0.01f);
        break;
    case 2:
        if (m_info.firstPhase && m_nElapsed < SidePhaseTime)
        {
            placeAt(m_beginArea.min, t * 0.01f);
            break;
        }
        // First frame at or past 280 ms: the window is put on the arc's end, and its position read
        // back becomes the start of the line. Without a window the planned mid position serves.
        if (m_info.firstPhase)
        {
            // The side arc ends on the mid position whatever frame comes first past it.
            placeAt(m_beginArea.min, static_cast<float>(SidePhaseTime) * 0.01f);
            if (GUIWindow* window = m_window.get())
                m_midPosition = window->GetPosition();
            planLine(m_midPosition, m_info.flyTime, m_info.speed, 1);
            m_nWholeTime = m_info.flyTime;
            m_info.firstPhase = false;
            // The time past the side phase is dropped: a frame at 300 ms starts the line at 0, and
            // the end comes a full fly time later.
            m_nElapsed = 0;
        }
        // Reads the clock again because t still holds the time from before the reset.
        placeAt(m_midPosition, static_cast<float>(m_nElapsed) * 0.02f);
        break;
    default:
        break;
    }
}
}
