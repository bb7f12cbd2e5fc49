/*
 * Checks a carousel that fans its cards out around a centred one and moves them by drags, swipes,
 * taps and calls. ResetCardPos lays the cards out at once, while a gesture or ScrollToCard can set
 * a target index and start an animation that UpdateSelf carries to its end. The first update of an
 * animation counts no time, so 100 ms need three updates of 50. The game clock that wait advances
 * is separate and gives the length of a swipe.
 */
#include "engine/debug/GameClock.h"
#include "engine/guiwidget/GUIScrollCard.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A carousel 600 wide; cards of 200 × 100, each with a label, on a clock of 1 ms per frame.
class GUIScrollCardTest : public GUIWidgetFixture
{
protected:
    GUIScrollCardTest()
    {
        GameClock::setFixedStep(1000000);
        GUIWindow* root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        cards = dynamic_cast<GUIScrollCard*>(makeChild(root, "cards", 0, 0, 600, 300, "ScrollCard"));
        EXPECT_NE(cards, nullptr);
    }
    ~GUIScrollCardTest() override { GameClock::setFixedStep(0); }

    // Cards named A, B, C ... added in that order.
    void addCards(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::string name(1, static_cast<char>('A' + i));
            GUIWindow* card = make(name.c_str());
            card->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 100));
            makeChild(card, (name + "-label").c_str(), 0, 0, 10, 10, "StaticText");
            // The newest card gets index 0: after A, B and C, card(0) is C.
            cards->AddCard(card);
        }
    }
    GUIWindow* card(std::uint64_t index) const { return cards->GetCard(index); }
    static float x(const GUIWindow* window) { return window->GetXPosition().offset; }
    static float textScale(const GUIWindow* window)
    {
        return dynamic_cast<const GUIStaticText*>(window->GetChildByIndex(0))->GetTextScale();
    }
    static void wait(int milliseconds)
    {
        for (int i = 0; i < milliseconds; ++i)
            GameClock::advanceFrame();
    }
    void finish()
    {
        for (int i = 0; i < 100 && cards->IsAnimating(); ++i)
            cards->UpdateSelf(50);
    }

    GUIScrollCard* cards = nullptr;
};

TEST_F(GUIScrollCardTest, CardsFanOutAroundTheCentredOne)
{
    addCards(3);
    EXPECT_EQ(card(0)->GetName(), GUIString("C"));
    EXPECT_EQ(card(2)->GetName(), GUIString("A"));
    EXPECT_EQ(card(1)->GetVerticalAlignment(), GUIWindow::VA_CENTRE);
    // The centred card is 200 wide in 600, so its x is (600 - 200) / 2 = 200. The left neighbour's
    // left edge lies 40 before it, at 160.
    cards->ResetCardPos(1);
    EXPECT_EQ(x(card(1)), 200.0f);
    EXPECT_EQ(card(1)->GetPixelSize(), Vector2(200, 100));
    EXPECT_EQ(card(1)->GetLevel(), 0);
    EXPECT_EQ(textScale(card(1)), 1.0f);
    EXPECT_EQ(x(card(0)), 160.0f);
    // The right side keeps its right edges 40 apart: 400 + 40 - 184.
    EXPECT_NEAR(x(card(2)), 256.0f, 1e-3f);
    for (const std::uint64_t side : {0u, 2u})
    {
        EXPECT_EQ(card(side)->GetPixelSize(), Vector2(184, 92));
        EXPECT_EQ(card(side)->GetLevel(), 1);
        EXPECT_NEAR(textScale(card(side)), 0.92f, 1e-6f);
    }
}

TEST_F(GUIScrollCardTest, EachStepOutShrinksLessDownToFivePercent)
{
    addCards(7);
    cards->ResetCardPos(0);
    // The steps between the scales are 0.08, 0.07, 0.06 and then 0.05 for the rest.
    const float scales[] = {1.0f, 0.92f, 0.85f, 0.79f, 0.74f, 0.69f, 0.64f};
    // The centred card ends at 200 + 200 = 400; from there the right edges advance by 40 a card,
    // however much the cards shrink.
    float rightEdge = 400.0f;
    for (std::uint64_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(textScale(card(i)), scales[i], 1e-5f);
        EXPECT_EQ(card(i)->GetLevel(), static_cast<std::int32_t>(i));
        EXPECT_NEAR(x(card(i)) + scales[i] * 200.0f, rightEdge, 1e-3f);
        rightEdge += 40.0f;
    }
}

TEST_F(GUIScrollCardTest, ASlowDragStepsOneCardPerFifteenPixelsInATenthOfASecond)
{
    addCards(3);
    cards->ResetCardPos(0);
    cards->TouchDown(Vector2(300, 50), 1);
    // Exactly 15 pixels is not yet enough; the sixteenth starts the step.
    cards->TouchMove(Vector2(285, 50), 1);
    EXPECT_FALSE(cards->IsAnimating());
    cards->TouchMove(Vector2(284, 50), 1);
    EXPECT_TRUE(cards->IsAnimating());
    EXPECT_EQ(cards->GetTargetIndex(), 1u);
    // Card 0 goes from the centre to the left: halfway it is 192 wide and its text follows.
    cards->UpdateSelf(50);
    cards->UpdateSelf(50);
    // Halfway between 200 and 160 is 180, and between the widths 200 and 184 it is 192.
    EXPECT_EQ(x(card(0)), 180.0f);
    EXPECT_EQ(card(0)->GetPixelSize().x, 192.0f);
    EXPECT_NEAR(textScale(card(0)), 0.96f, 1e-6f);
    cards->UpdateSelf(50);
    EXPECT_FALSE(cards->IsAnimating());
    EXPECT_EQ(cards->GetCurrentIndex(), 1u);
    EXPECT_EQ(x(card(1)), 200.0f);
    // A step right from the first card wraps below zero and is ignored.
    cards->ResetCardPos(0);
    // The finger is still down at 284, so 300 is a move of 16 pixels to the right.
    cards->TouchMove(Vector2(300, 50), 1);
    EXPECT_FALSE(cards->IsAnimating());
    EXPECT_EQ(cards->GetTargetIndex(), 0u);
}

TEST_F(GUIScrollCardTest, AQuickSwipeMovesByItsSpeedWithinTheCards)
{
    struct Case
    {
        int count;
        std::uint64_t from;
        float distance;
        int milliseconds;
        std::uint64_t target;
        bool animating;
    };
    // 150 pixels in 100 ms are worth three cards, cut at the first or last card: from 0 among
    // three cards the swipe ends at 2, and from 1 going right at 0. The same distance in 301 ms,
    // or 40 pixels in 50 ms, moves nothing.
    const Case cases[] = {
        {5, 0, -150, 100, 3, true}, {3, 0, -150, 100, 2, true}, {5, 4, 150, 100, 1, true},
        {5, 1, 150, 100, 0, true},  {5, 0, -150, 301, 0, false}, {5, 0, -40, 50, 0, false},
        // Released in the same millisecond: as fast as it gets, to the last card.
        {5, 0, -60, 0, 4, true},
        // Where a script's call puts the finger: past any float, or nowhere (not a number).
        {5, 2, -std::numeric_limits<float>::infinity(), 50, 4, true},
        {5, 2, std::numeric_limits<float>::quiet_NaN(), 50, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.distance) + " in " + std::to_string(c.milliseconds));
        cards->ClearAllCard();
        addCards(c.count);
        cards->ResetCardPos(c.from);
        cards->TouchDown(Vector2(300, 50), 1);
        wait(c.milliseconds);
        cards->TouchUp(Vector2(300 + c.distance, 50), 1);
        EXPECT_EQ(cards->GetTargetIndex(), c.target);
        EXPECT_EQ(cards->IsAnimating(), c.animating);
    }
}

TEST_F(GUIScrollCardTest, ATapOnACardCentresItAndClicksUnlessItEndedASwipe)
{
    addCards(3);
    cards->ResetCardPos(1);
    events();
    // The touch goes to the card, yet the click is fired by the carousel and its target follows.
    card(0)->TouchDown(Vector2(170, 50), 1);
    card(0)->TouchUp(Vector2(170, 50), 1);
    EXPECT_NE(events().find("cards:ScrollCardClick"), std::string::npos);
    EXPECT_EQ(cards->GetTargetIndex(), 0u);
    // Six updates of 50 count 250 ms, as the first counts none; the seventh reaches the 300 ms of
    // this animation.
    for (int i = 0; i < 6; ++i)
        cards->UpdateSelf(50);
    EXPECT_TRUE(cards->IsAnimating());
    cards->UpdateSelf(50);
    EXPECT_FALSE(cards->IsAnimating());
    EXPECT_EQ(x(card(0)), 200.0f);

    // A drag of 20 pixels turns the touch into a swipe, so its release is no click.
    card(1)->TouchDown(Vector2(300, 50), 1);
    card(1)->TouchMove(Vector2(320, 50), 1);
    card(1)->TouchUp(Vector2(320, 50), 1);
    EXPECT_EQ(events().find("ScrollCardClick"), std::string::npos);
}

TEST_F(GUIScrollCardTest, ScrollingToTheCurrentCardSnapsAndAnIndexPastTheEndIsIgnored)
{
    addCards(3);
    cards->ResetCardPos(1);
    // Card 2 is pushed out of place by hand, so its return to 256 shows that the call lays the
    // cards out again without an animation.
    card(2)->SetXPosition(UDim(0, 5));
    cards->ScrollToCard(1, 300);
    EXPECT_FALSE(cards->IsAnimating());
    EXPECT_NEAR(x(card(2)), 256.0f, 1e-3f);
    // -1 becomes the largest unsigned index and 3 equals the number of cards; both are past the
    // end.
    cards->ScrollToCard(static_cast<std::uint64_t>(-1), 300);
    cards->ScrollToCard(3, 300);
    EXPECT_FALSE(cards->IsAnimating());
    EXPECT_EQ(cards->GetTargetIndex(), 1u);
    // A new scroll during an animation starts from where the cards are.
    cards->ScrollToCard(0, 100);
    cards->UpdateSelf(50);
    cards->UpdateSelf(50);
    const float halfway = x(card(0));
    cards->ScrollToCard(2, 100);
    // The first update of the new animation must leave x at the halfway value; a jump to either
    // resting layout would show here.
    cards->UpdateSelf(0);
    EXPECT_EQ(x(card(0)), halfway);
    finish();
    EXPECT_EQ(cards->GetCurrentIndex(), 2u);
}
}
