/*
 * Lays cards out as a fan around one centred index and glides between such layouts. AddCard fills
 * m_cards and ResetCardPos gives the cards their places; after that a tap, a drag step or a quick
 * swipe ends in ScrollToCard, which records a start and an end for each live card, and UpdateSelf
 * moves them frame by frame. m_nCurrent keeps the old index until the animation has landed, while
 * m_nTarget already names the new one. A destroyed card leaves an empty slot that still counts in
 * the fan.
 */
#include "engine/guiwidget/GUIScrollCard.h"

#include "engine/debug/GameClock.h"
#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUIWidgetEvents.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{

// A drag of more than this steps one card.
constexpr float StepDistance = 15.0f;
// A quick release further than this swipes.
constexpr float SwipeDistance = 50.0f;

// Cut to 32 bits: the unsigned difference taken in TouchUp stays right when the counter wraps
// between touch and release.
std::uint32_t clockMilliseconds() { return static_cast<std::uint32_t>(GameClock::milliseconds()); }
}

GUIScrollCard::GUIScrollCard(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    SetClipChild(true);
}

// Null, this window itself and its ancestors are refused. Nothing is placed here: ResetCardPos or
// ScrollToCard does the layout.
void GUIScrollCard::AddCard(GUIWindow* window)
{
    if (window == nullptr || window == this || IsAncestor(window))
        return;
    window->SetVerticalAlignment(VA_CENTRE);
    AddChildWindow(window, GUIString(), -1);
    // By handle: the card may outlive this window under another parent.
    const std::uint32_t handle = GetHandle();
    window->subscribeEvent(WidgetEvent::WindowTouchUp, [handle](EventArgs& args) {
        auto* owner = dynamic_cast<GUIScrollCard*>(HandleSystem::resolve(handle));
        return owner == nullptr || owner->IsDestroy() || owner->handleCardClicked(args);
    });
    const Vector2 size = window->GetPixelSize();
    // The last card added sets the size that the whole fan is scaled from.
    m_fCardWidth = size.x;
    m_fCardHeight = size.y;
    Card card;
    card.window.reset(window);
    // In at the front, so each earlier card's index grows by one.
    m_cards.insert(m_cards.begin(), card);
}

void GUIScrollCard::ClearAllCard()
{
    CleanupChildren();
    m_cards.clear();
    m_bAnimating = false;
}

// The centre must be below the card count, which both callers check. In a window 400 wide with
// cards 200 wide the centre card sits at x 100; the next on the right has scale 0.92, width 184
// and right edge 340, so x 156.
std::vector<GUIScrollCard::Place> GUIScrollCard::LayoutAround(std::uint64_t centre) const
{
    std::vector<Place> places(m_cards.size());
    const float width = GetPixelSize().x;
    const Place middle{(width - m_fCardWidth) / 2.0f, m_fCardWidth, m_fCardHeight, 0, 1.0f};
    places[centre] = middle;
    // Each side steps away from the centre the same way: smaller by a shrinking amount, one
    // level deeper, 40 pixels further out (the left side by its left edge, the right by its right).
    for (const int side : {-1, 1})
    {
        float scale = 1.0f;
        float shrink = 0.08f;
        float edge = side < 0 ? middle.x : middle.x + middle.width;
        std::int32_t level = 0;
        for (std::int64_t i = static_cast<std::int64_t>(centre) + side;
             i >= 0 && i < static_cast<std::int64_t>(places.size()); i += side)
        {
            scale = std::max(scale - shrink, 0.0f);
            // The step goes 0.08, 0.07, 0.06 and then stays at 0.05, so the scales run 1, 0.92,
            // 0.85, 0.79, 0.74.
            shrink = std::max(shrink - 0.01f, 0.05f);
            edge += static_cast<float>(side) * CardSpacing;
            const float cardWidth = scale * m_fCardWidth;
            places[static_cast<std::size_t>(i)] =
                Place{side < 0 ? edge : edge - cardWidth, cardWidth, scale * m_fCardHeight, ++level, scale};
        }
    }
    return places;
}

void GUIScrollCard::PlaceCard(GUIWindow& window, float x, float width, float height) const
{
    window.SetXPosition(UDim(0, x));
    window.SetSize(UVector2(UDim(0, width), UDim(0, height)));
}

// Direct children only: text nested deeper in a card keeps its size.
void GUIScrollCard::SetTextScale(GUIWindow& card, float scale)
{
    for (GUIWindow* child : card.GetChildren())
        if (std::strcmp(child->GetType().name, GUIWindowTypes::StaticText.name) == 0)
            if (auto* text = dynamic_cast<GUIStaticText*>(child))
                text->SetTextScale(scale);
}

void GUIScrollCard::ResetCardPos(std::uint64_t index)
{
    if (index >= m_cards.size())
        return;
    m_nCurrent = index;
    m_nTarget = index;
    m_bAnimating = false;
    const std::vector<Place> places = LayoutAround(index);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
    {
        GUIWindow* window = m_cards[i].window.get();
        if (window == nullptr)
            continue;
        const Place& place = places[i];
        PlaceCard(*window, place.x, place.width, place.height);
        window->SetLevel(place.level);
        SetTextScale(*window, place.scale);
        if (i == index)
            window->SetYPosition(UDim(0, 0));
    }
}

void GUIScrollCard::ScrollToCard(std::uint64_t index, std::uint32_t durationMs)
{
    if (index >= m_cards.size())
        return;
    m_nDuration = durationMs;
    m_nTarget = index;
    m_nElapsed = 0;
    // While an animation runs, the current index is still the one being left, so asking for it
    // then snaps the fan back with no glide.
    if (index == m_nCurrent)
    {
        ResetCardPos(index);
        return;
    }
    m_bAnimating = true;
    const std::vector<Place> places = LayoutAround(index);
    const float parentWidth = GetPixelSize().x;
    for (std::size_t i = 0; i < m_cards.size(); ++i)
    {
        Card& card = m_cards[i];
        GUIWindow* window = card.window.get();
        if (window == nullptr)
            continue;
        const UDim x = window->GetXPosition();
        const Vector2 size = window->GetPixelSize();
        // Starting from where the card is now, not from its resting place, lets a new target take
        // over in mid-glide without a jump.
        card.fromX = x.scale * parentWidth + x.offset;
        card.fromWidth = size.x;
        card.fromHeight = size.y;
        card.toX = places[i].x;
        card.toWidth = places[i].width;
        card.toHeight = places[i].height;
        window->SetLevel(places[i].level);
    }
}

void GUIScrollCard::UpdateSelf(std::uint32_t elapsed)
{
    if (!m_bAnimating)
        return;
    // t uses the time gathered before this frame: with a duration of 300 and frames of 100 it is
    // 0, 1/3, 2/3, then 1. The last pass writes the exact end values, and a duration of 0 goes
    // straight there without dividing.
    const bool running = m_nElapsed < m_nDuration;
    const float t = running ? static_cast<float>(m_nElapsed) / static_cast<float>(m_nDuration) : 1.0f;
    for (const Card& card : m_cards)
        if (GUIWindow* window = card.window.get())
        {
            const float width = running ? card.fromWidth + (card.toWidth - card.fromWidth) * t : card.toWidth;
            PlaceCard(*window, running ? card.fromX + (card.toX - card.fromX) * t : card.toX, width,
                      running ? card.fromHeight + (card.toHeight - card.fromHeight) * t : card.toHeight);
            SetTextScale(*window, ScaleOf(width));
        }
    if (running)
    {
        m_nElapsed += elapsed;
        return;
    }
    m_bAnimating = false;
    m_nElapsed = 0;
    m_nCurrent = m_nTarget;
}

bool GUIScrollCard::TouchDown(const Vector2& position, std::uint64_t /*touchId*/)
{
    m_touchStart = position;
    m_nTouchStartTime = clockMilliseconds();
    m_fLastTouchX = position.x;
    return true;
}

bool GUIScrollCard::TouchMove(const Vector2& position, std::uint64_t /*touchId*/)
{
    // Measured from the last step, not the last event, so small moves add up: from 100, x 110 does
    // nothing and 116 steps.
    const float d = position.x - m_fLastTouchX;
    if (std::fabs(d) <= StepDistance)
        return true;
    // Unsigned: a step back from the first card wraps and is ignored.
    ScrollToCard(d > 0.0f ? m_nCurrent - 1 : m_nCurrent + 1, StepMilliseconds);
    // Set even when the index was refused at either end, so the drag is not taken for a tap.
    m_bMoved = true;
    m_fLastTouchX = position.x;
    return true;
}

bool GUIScrollCard::TouchUp(const Vector2& position, std::uint64_t /*touchId*/)
{
    m_bMoved = false;
    const std::uint32_t held = clockMilliseconds() - m_nTouchStartTime;
    if (held > ClickMilliseconds)
        return true;
    // Twice the distance per millisecond gives the number of cards: 120 pixels in 100 ms is 2.4,
    // so 2 cards. Below 1 the step is 0, and ScrollToCard on the current index resets the fan.
    const float d = position.x - m_touchStart.x;
    // A release in the same millisecond counts as one: the speed stays finite.
    const float speed = std::fabs(2.0f * d / static_cast<float>(std::max<std::uint32_t>(held, 1)));
    // Held to the cards, a not-a-number speed (a script's finger nowhere) among them: it swipes
    // neither way.
    const auto steps =
        speed < static_cast<float>(m_cards.size()) ? static_cast<std::uint64_t>(std::trunc(speed)) : m_cards.size();
    // A swipe to the right goes to lower indices. The target is clamped first, because an unsigned
    // subtraction below 0 would wrap and ScrollToCard would ignore the swipe.
    if (d > SwipeDistance)
        ScrollToCard(steps > m_nCurrent ? 0 : m_nCurrent - steps, ClickMilliseconds);
    else if (d < -SwipeDistance && !m_cards.empty())
        ScrollToCard(std::min<std::uint64_t>(m_nCurrent + steps, m_cards.size() - 1), ClickMilliseconds);
    return true;
}

bool GUIScrollCard::MotionRelease(std::uint64_t /*touchId*/) { return true; }

bool GUIScrollCard::handleCardClicked(const EventArgs& args)
{
    if (m_bMoved)
        return true;
    const auto* windowArgs = dynamic_cast<const WindowEventArgs*>(&args);
    if (windowArgs == nullptr)
        return true;
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].window == windowArgs->window)
        {
            // The scroll starts before the event, so a handler already reads the tapped card from
            // GetTargetIndex. Leaving the loop afterwards keeps it off m_cards, which the handler
            // may have changed.
            ScrollToCard(i, ClickMilliseconds);
            WindowEventArgs click(this, 0);
            fireEvent(WidgetEvent::ScrollCardClick, click);
            break;
        }
    return true;
}
}
