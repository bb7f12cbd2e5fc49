/*
 * Turns presses, moves and releases on a scrollable pane into scroll bar movement, with a glide
 * after a quick flick and a spring back from past the edges. The bars hold the position: a move or
 * pulse reads it as negative offsets, has the drag scroller bound a change, and writes that back
 * with the sign turned. The scroller keeps only the gesture's state, so beginDrag has to come
 * before dragTo, and update has to run on the GUI pulse for motion after the release. Its copies
 * of rebound time, inertia rate and restrict type are kept equal to the view's by the setters.
 */
#include "client/gui/ScrollableView.h"

#include "engine/root/Root.h"

#include <CEGUI/TplWindowProperty.h>
#include <CEGUI/widgets/ScrolledContainer.h>
#include <CEGUI/widgets/Scrollbar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace CEGUI
{
const String ScrollableView::WidgetTypeName("CEGUI/ScrollableView");
const char* const ScrollableViewRestrictTypeTexts::typeName = "ScrollableViewRestrictType";
const char* const ScrollableViewRestrictTypeTexts::texts[] = {"Clamped", "Elastic", "Unrestricted"};

namespace
{
float pointerDistance(const Vector2f& v)
{
    return std::sqrt(v.d_x * v.d_x + v.d_y * v.d_y);
}

// Offset and minimum of one bar's axis: 0 and 0 where the content fits.
void axisOffsets(const Scrollbar& bar, float& minimum, float& current)
{
    // With a page of 100, a document of 300 and the bar at 50, current is -50 and minimum -200.
    // The minimum is never above 0, which the clamps in boundOf rely on.
    const float page = bar.getPageSize();
    const float document = bar.getDocumentSize();
    if (page < document)
    {
        current = -bar.getScrollPosition();
        minimum = -(document - page);
    }
    else
    {
        current = 0.0f;
        minimum = 0.0f;
    }
}

// The pane's bar, or null while it has none (a view without its look).
Scrollbar* barOf(const ScrollablePane& pane, const String& name)
{
    // getChild throws for an unknown name, hence the test. The cast is unchecked, so a child under
    // a bar's name has to be a Scrollbar.
    return pane.isChild(name) ? static_cast<Scrollbar*>(pane.getChild(name)) : nullptr;
}

std::uint32_t timerMilliseconds()
{
    // The engine's one clock, which a counted run steps per frame (the wall clock would make a
    // flick's speed depend on the machine).
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getTimerMilliseconds() : 0u;
}
}

// ---- the drag scroller ----

void ScrollableView::DragScroller::beginDrag(const Vector2f& point, std::uint32_t now)
{
    m_bPressed = true;
    m_lastPoint = point;
    m_pressPoint = point;
    m_nPressTime = now;
    // Zero velocity halts a glide still running, so the content holds still under the finger.
    m_velocity = Vector2f(0.0f, 0.0f);
}

Vector2f ScrollableView::DragScroller::dragTo(const Vector2f& point, const Vector2f& minimum, const Vector2f& current)
{
    if (!m_bPressed)
        return Vector2f(0.0f, 0.0f);
    const Vector2f moved = point - m_lastPoint;
    // A move below the step of 10 leaves the last point alone: three moves of 4 in one direction
    // give 0, 0 and then 12.
    if (pointerDistance(moved) < m_fDragStep)
        return Vector2f(0.0f, 0.0f);
    // Stored even if the change is then cut at an edge, so dragging back need not first make up
    // for the part that was cut.
    m_lastPoint = point;
    return constrainDelta(minimum, current, moved);
}

void ScrollableView::DragScroller::endDrag(const Vector2f& point, std::uint32_t now)
{
    m_bPressed = false;
    const Vector2f moved = point - m_pressPoint;
    const float distance = pointerDistance(moved);
    // A release exactly on the press point ends a glide, and returning here keeps the divisions by
    // distance below from dividing by zero.
    if (distance == 0.0f)
    {
        m_velocity = Vector2f(0.0f, 0.0f);
        m_deceleration = Vector2f(0.0f, 0.0f);
        m_bInertiaActive = false;
        return;
    }
    // Unsigned: a timer that wrapped between press and release still gives the time between.
    if (static_cast<float>(now - m_nPressTime) >= m_fFlickTimeLimit)
        return;
    m_bInertiaActive = true;
    // Only the flick's direction counts, at one unit per millisecond however long it was: a move
    // of (30, 40) has length 50 and gives (0.6, 0.8).
    m_velocity = Vector2f(moved.d_x / distance, moved.d_y / distance);
    if (m_fInertiaRate >= 0.999f && m_fInertiaRate <= 1.001f)
    {
        m_velocity = Vector2f(0.0f, 0.0f);
        m_deceleration = Vector2f(0.0f, 0.0f);
    }
    else
    {
        // Proportional to the velocity, so both axes stop together after 1 / (rate * 0.005) ms. At
        // rate 0.5, (0.6, 0.8) loses (0.0015, 0.002) per ms and stops after about 400 ms and 200
        // units.
        m_deceleration = Vector2f(m_velocity.d_x * m_fInertiaRate * 0.005f, m_velocity.d_y * m_fInertiaRate * 0.005f);
    }
}

Vector2f ScrollableView::DragScroller::update(float elapsed, const Vector2f& minimum, const Vector2f& current)
{
    if (!m_bPressed && m_nRestrictType == Elastic)
    {
        const bool outX = current.d_x > 0.0f || current.d_x < minimum.d_x;
        const bool outY = current.d_y > 0.0f || current.d_y < minimum.d_y;
        if ((outX || outY) && !m_bRebounding)
        {
            // The nearest offset in range; an axis already inside gets distance 0. From 40 with a
            // rebound time of 1 s, the distance is -40 and the velocity -0.04 per ms, which takes
            // 1000 ms because a rebound is not slowed.
            const Vector2f target(current.d_x > 0.0f ? 0.0f : std::max(current.d_x, minimum.d_x),
                                  current.d_y > 0.0f ? 0.0f : std::max(current.d_y, minimum.d_y));
            const Vector2f distance = target - current;
            m_bRebounding = true;
            m_velocity = m_fReboundTime > 0.0f
                             ? Vector2f(distance.d_x * 0.001f / m_fReboundTime, distance.d_y * 0.001f / m_fReboundTime)
                             : distance;
        }
        else if (!outX && !outY && m_bRebounding)
        {
            // Inertia ends too: the rebound has overwritten the velocity, and a glide left active
            // would carry on with it.
            m_bRebounding = false;
            m_bInertiaActive = false;
        }
    }
    if (!m_bInertiaActive && !m_bRebounding)
        return Vector2f(0.0f, 0.0f);

    const Vector2f displacement(m_velocity.d_x * elapsed, m_velocity.d_y * elapsed);
    if (m_bInertiaActive && !m_bRebounding)
    {
        // The deceleration has the velocity's sign, so this works in both directions: 0.6 after 16
        // ms at 0.0015 becomes 0.576. A 500 ms pulse would give -0.15, so the axis stops at 0
        // instead of turning back.
        const auto slow = [elapsed](float& velocity, float deceleration) {
            const float next = velocity - elapsed * deceleration;
            // A stopped axis stays stopped; a sign change stops it.
            velocity = next * velocity > 0.0f ? next : 0.0f;
        };
        slow(m_velocity.d_x, m_deceleration.d_x);
        slow(m_velocity.d_y, m_deceleration.d_y);
    }
    return constrainDelta(minimum, current, displacement);
}

// Limits one axis's next offset by the state. With minimum -200 and Elastic, a pressed drag may
// reach [-300, 100] but a glide only [-200, 0], so a glide stops at the edge. For Clamped the
// limit is 0 and both ranges are the same.
float ScrollableView::DragScroller::boundOf(float minimum, float current, float next) const
{
    const float limit = m_nRestrictType == Clamped   ? 0.0f
                        : m_nRestrictType == Elastic ? m_fElasticOverscroll
                                                     : std::numeric_limits<float>::max();
    if (m_bPressed || m_bRebounding || m_nRestrictType == Unrestricted)
    {
        float low = minimum - limit;
        float high = limit;
        // A rebounding axis stops at the edge it went past: from 40 the low end is 0; from -230
        // with minimum -200 the high end is -200.
        if (m_bRebounding && current > 0.0f)
            low = 0.0f;
        else if (m_bRebounding && current < minimum)
            high = minimum;
        return std::clamp(next, low, high);
    }
    return std::clamp(next, minimum, 0.0f);
}

// Bounds the resulting offset, not the change: at rest with current -190, change -30 and minimum
// -200, the offset -220 is cut to -200 and -10 comes back. An offset outside the range gets a
// correction even for a change of 0.
Vector2f ScrollableView::DragScroller::constrainDelta(const Vector2f& minimum, const Vector2f& current,
                                                      const Vector2f& delta) const
{
    return Vector2f(boundOf(minimum.d_x, current.d_x, current.d_x + delta.d_x) - current.d_x,
                    boundOf(minimum.d_y, current.d_y, current.d_y + delta.d_y) - current.d_y);
}

// ---- the view ----

ScrollableView::ScrollableView(const String& type, const String& name)
    : ScrollablePane(type, name), d_dragScroller(std::make_unique<DragScroller>())
{
    addProperties();
    // Glide and rebound advance only in updateSelf, which therefore has to run on every pulse.
    setUpdateMode(WUM_ALWAYS);
    // The setters return early on an unchanged value, so a default that differed in the scroller
    // would not be corrected by setting the view's current one.
    d_dragScroller->setReboundTime(d_reboundTime);
    d_dragScroller->setInertiaRate(d_inertiaRate);
    d_dragScroller->setRestrictType(d_restrictType);
    // The pane's container is made with the pane; the container's presses reach the view
    // through the touch target, not by propagation.
    if (ScrolledContainer* container = getScrolledContainer())
        container->setMouseInputPropagationEnabled(false);
}

ScrollableView::~ScrollableView() = default;

void ScrollableView::addProperties()
{
    // The library keeps a window's properties by address and never frees them: one set made on
    // first use serves every view.
    static const std::vector<std::unique_ptr<Property>> s_properties = [] {
        const String origin(WidgetTypeName);
        std::vector<std::unique_ptr<Property>> made;
        made.push_back(std::make_unique<TplWindowProperty<ScrollableView, bool>>(
            "moveAble", "to set enable slide", origin, &ScrollableView::setMoveAble, &ScrollableView::isMoveAble,
            true));
        made.push_back(std::make_unique<TplWindowProperty<ScrollableView, float>>(
            "slideSpeed", "to set slider speed", origin, &ScrollableView::setSlideSpeed,
            &ScrollableView::getSlideSpeed, 1.0f));
        made.push_back(std::make_unique<TplWindowProperty<ScrollableView, ScrollableViewRestrictType>>(
            "ScrollRestrictType", "to set slider restrictType", origin, &ScrollableView::setPropertyRestrictType,
            &ScrollableView::getPropertyRestrictType, Clamped));
        made.push_back(std::make_unique<TplWindowProperty<ScrollableView, float>>(
            "Resistance", "to set slider inertiaRate", origin, &ScrollableView::setInertiaRate,
            &ScrollableView::getInertiaRate, 0.5f));
        made.push_back(std::make_unique<TplWindowProperty<ScrollableView, bool>>(
            "HorizontalMovable", "to set slider horizontalMovable", origin, &ScrollableView::setMoveHorizontalAble,
            &ScrollableView::isMoveHorizontalAble, true));
        made.push_back(std::make_unique<TplWindowProperty<ScrollableView, bool>>(
            "VerticalMovable", "to set slider verticalMovable", origin, &ScrollableView::setMoveVerticalAble,
            &ScrollableView::isMoveVerticalAble, true));
        made.push_back(std::make_unique<TplWindowProperty<ScrollableView, float>>(
            "ReboundTime", "to set slider reboundTime", origin, &ScrollableView::setReboundTime,
            &ScrollableView::getReboundTime, 1.0f));
        return made;
    }();
    for (const std::unique_ptr<Property>& property : s_properties)
        addProperty(property.get());
}

void ScrollableView::setMoveVerticalAble(bool movable)
{
    if (movable == d_verticalMovable)
        return;
    d_verticalMovable = movable;
    // Replaces what setMoveAble stored; an unchanged flag returns above and leaves that alone.
    d_slideEnabled = d_horizontalMovable || d_verticalMovable;
}

void ScrollableView::setMoveHorizontalAble(bool movable)
{
    if (movable == d_horizontalMovable)
        return;
    d_horizontalMovable = movable;
    d_slideEnabled = d_horizontalMovable || d_verticalMovable;
}

void ScrollableView::setReboundTime(float seconds)
{
    if (seconds == d_reboundTime)
        return;
    d_reboundTime = seconds;
    // A rebound under way keeps its velocity, which is computed only when it starts.
    d_dragScroller->setReboundTime(seconds);
}

void ScrollableView::setInertiaRate(float rate)
{
    if (rate == d_inertiaRate)
        return;
    d_inertiaRate = rate;
    d_dragScroller->setInertiaRate(rate);
}

void ScrollableView::setScrollRestrictType(ScrollableViewRestrictType type)
{
    if (type == d_restrictType)
        return;
    d_restrictType = type;
    d_dragScroller->setRestrictType(type);
    // Offsets past the edges live in the bars, so Elastic and Unrestricted need their clamping
    // off.
    for (Scrollbar* bar : {barOf(*this, VertScrollbarName), barOf(*this, HorzScrollbarName)})
        if (bar != nullptr)
            bar->setClampingEnabled(type == Clamped);
}

void ScrollableView::setPropertyRestrictType(ScrollableViewRestrictType type)
{
    // Compared with the property's own value, not the type in force: if the property holds Clamped
    // and setScrollRestrictType chose Elastic, setting Clamped here again leaves Elastic in force.
    if (type == d_propertyRestrictType)
        return;
    d_propertyRestrictType = type;
    setScrollRestrictType(type);
}

String ScrollableView::getScrollableViewBackgroundImage() const { return getProperty("BackGroundImage"); }

void ScrollableView::setScrollableViewBackgroundImage(const String& image) { setProperty("BackGroundImage", image); }

void ScrollableView::cleanupChildren()
{
    if (ScrolledContainer* container = getScrolledContainer())
        container->cleanupChildren();
}

void ScrollableView::endInitialisation()
{
    const float horizontal = getRequestedHorizontalScrollPosition();
    const float vertical = getRequestedVerticalScrollPosition();
    const auto place = [](Scrollbar* bar, float fraction) {
        if (bar == nullptr || fraction == 0.0f)
            return;
        // With a document of 300 and a page of 100, a fraction of 0.5 scrolls to 100; content that
        // fits goes to 0.
        const float range = bar->getDocumentSize() - bar->getPageSize();
        bar->setScrollPosition(fraction * (range > 0.0f ? range : 0.0f));
    };
    place(barOf(*this, HorzScrollbarName), horizontal);
    place(barOf(*this, VertScrollbarName), vertical);
    ScrollablePane::endInitialisation();
}

void ScrollableView::onClippingChanged(WindowEventArgs& e)
{
    ScrollablePane::onClippingChanged(e);
    configureScrollbars();
}

Vector2f ScrollableView::localPoint(const Vector2f& screen) const
{
    return screen - getUnclippedOuterRect().get().d_min;
}

void ScrollableView::offsets(Vector2f& minimum, Vector2f& current) const
{
    // An axis without a bar keeps 0 and 0, like content that fits.
    minimum = current = Vector2f(0.0f, 0.0f);
    if (const Scrollbar* bar = barOf(*this, HorzScrollbarName))
        axisOffsets(*bar, minimum.d_x, current.d_x);
    if (const Scrollbar* bar = barOf(*this, VertScrollbarName))
        axisOffsets(*bar, minimum.d_y, current.d_y);
}

void ScrollableView::moveBars(const Vector2f& change)
{
    // Offsets are negated scroll positions, hence the subtraction: at speed 1, a change of -20
    // takes a bar from 50 to 70. The scroller computes both axes; one that is not movable is
    // dropped here.
    Scrollbar* const vertical = d_verticalMovable ? barOf(*this, VertScrollbarName) : nullptr;
    if (vertical != nullptr)
        vertical->setScrollPosition(vertical->getScrollPosition() - change.d_y * d_slideSpeed);
    Scrollbar* const horizontal = d_horizontalMovable ? barOf(*this, HorzScrollbarName) : nullptr;
    if (horizontal != nullptr)
        horizontal->setScrollPosition(horizontal->getScrollPosition() - change.d_x * d_slideSpeed);
}

void ScrollableView::onMouseButtonDown(MouseEventArgs& e)
{
    ScrollablePane::onMouseButtonDown(e);
    if (e.button != LeftButton || !d_slideEnabled)
        return;
    d_dragScroller->beginDrag(localPoint(e.position), timerMilliseconds());
    ++e.handled;
}

void ScrollableView::onMouseMove(MouseEventArgs& e)
{
    ScrollablePane::onMouseMove(e);
    if (!d_slideEnabled)
        return;
    Vector2f minimum, current;
    offsets(minimum, current);
    // Moves without a press get here too; dragTo answers (0, 0) and the bars are set to the
    // position they already have.
    moveBars(d_dragScroller->dragTo(localPoint(e.position), minimum, current));
    ++e.handled;
}

void ScrollableView::onMouseButtonUp(MouseEventArgs& e)
{
    ScrollablePane::onMouseButtonUp(e);
    if (!d_slideEnabled)
        return;
    d_dragScroller->endDrag(localPoint(e.position), timerMilliseconds());
    ++e.handled;
}

void ScrollableView::updateSelf(float elapsed)
{
    ScrollablePane::updateSelf(elapsed);
    Vector2f minimum, current;
    // Read again on each pulse, so a bar moved by other means is taken into account.
    offsets(minimum, current);
    const Vector2f change = d_dragScroller->update(elapsed, minimum, current);
    // Leaves the bars untouched while nothing moves.
    if (pointerDistance(change) > 0.001f)
        moveBars(change);
}
}
