#pragma once

#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/guiwindow/GUIWindow.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class EventArgs;

// A card carousel: the child cards fan out around one centred card, each step away smaller,
// deeper and 40 pixels further out, and a swipe or a tap brings another card to the centre in
// a timed animation. Index 0 is the card added last.
class GUIScrollCard : public GUIWindow
{
public:
    static constexpr float CardSpacing = 40.0f;
    static constexpr std::uint32_t ClickMilliseconds = 300;
    static constexpr std::uint32_t StepMilliseconds = 100;

    GUIScrollCard(const GUIWindowType& type, const GUIString& name);
    ~GUIScrollCard() override = default;

    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;

    void AddCard(GUIWindow* window);
    // Destroys every child.
    void ClearAllCard();
    // An index not below the card count changes nothing (an index of -1 wraps to one).
    void ResetCardPos(std::uint64_t index);
    void ScrollToCard(std::uint64_t index, std::uint32_t durationMs);
    bool handleCardClicked(const EventArgs& args);

    std::uint64_t GetCardCount() const { return m_cards.size(); }
    // Null for a destroyed card or an index past the end.
    GUIWindow* GetCard(std::uint64_t index) const { return index < m_cards.size() ? m_cards[index].window.get() : nullptr; }
    std::uint64_t GetCurrentIndex() const { return m_nCurrent; }
    std::uint64_t GetTargetIndex() const { return m_nTarget; }
    bool IsAnimating() const { return m_bAnimating; }

private:
    struct Card
    {
        float fromX = 0.0f;
        float toX = 0.0f;
        float fromWidth = 0.0f;
        float toWidth = 0.0f;
        float fromHeight = 0.0f;
        float toHeight = 0.0f;
        GUIWindowRef window;
    };
    struct Place
    {
        float x;
        float width;
        float height;
        std::int32_t level;
        float scale;
    };

    // The place of every card in the fan around the centred index.
    std::vector<Place> LayoutAround(std::uint64_t centre) const;
    void PlaceCard(GUIWindow& window, float x, float width, float height) const;
    // Every "StaticText" child of the card.
    static void SetTextScale(GUIWindow& card, float scale);
    float ScaleOf(float width) const { return m_fCardWidth > 0.0f ? width / m_fCardWidth : 1.0f; }

    std::vector<Card> m_cards;
    Vector2 m_touchStart{0.0f, 0.0f};
    std::uint64_t m_nCurrent = 0;
    std::uint64_t m_nTarget = 0;
    float m_fCardWidth = 0.0f;
    float m_fCardHeight = 0.0f;
    float m_fLastTouchX = 0.0f;
    std::uint32_t m_nElapsed = 0;
    std::uint32_t m_nDuration = 300;
    std::uint32_t m_nTouchStartTime = 0;
    bool m_bAnimating = false;
    bool m_bMoved = false;
};
}
