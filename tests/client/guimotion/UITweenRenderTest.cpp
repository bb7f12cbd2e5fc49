/*
 * Runs tweens on a real window with ticks and partial ticks given by hand, so no clock is
 * involved. A test hands a Lua list to the fixture's tween(), which passes it to uiTweenTo with a
 * length and a start tick. Each later render(tick, partial) moves the window, and the result is
 * read back from the window itself. The start has to come before the frames, and the frames go
 * forward in time, since each step depends on the elapsed value of the one before.
 */
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include "client/guimotion/UITweenRender.h"

#include <lua.hpp>

#include <memory>
#include <string>

using QUADRON::UITweenRender;
using ZEPH::UDim;

namespace
{
class UITweenRenderTest : public GUIWindowFixture
{
protected:
    UITweenRenderTest()
        : m_L(luaL_newstate(), &lua_close)
        , m_pWindow(make("tweened"))
    {
        // These are the starting values the tests measure from: X {0,10}, Y {0.25,0}, width
        // {0,40}.
        m_pWindow->SetArea(UDim(0, 10), UDim(0.25f, 0), UDim(0, 40), UDim(0, 20));
    }

    // The list is the text of a Lua table. A failed ASSERT leaves only this helper, so the calling
    // test would go on without a tween.
    void tween(const char* list, std::int32_t length, std::int32_t tick, ZEPH::GUIWindow* window = nullptr)
    {
        // The "return " makes the chunk leave its table on top of the stack, where index -1 finds
        // it.
        const std::string chunk = std::string("return ") + list;
        ASSERT_EQ(luaL_dostring(m_L.get(), chunk.c_str()), LUA_OK);
        m_tweens.uiTweenTo(window != nullptr ? window : m_pWindow, m_L.get(), -1, length, tick);
        // The stack is emptied before any frame runs, so rendering has to work with the table no
        // longer on it.
        lua_settop(m_L.get(), 0);
    }

    // Members go in reverse order and before the base fixture, so m_tweens is destroyed while the
    // Lua state is still open.
    std::unique_ptr<lua_State, decltype(&lua_close)> m_L;
    // Not owned here: the window is destroyed through the manager, as the last test does midway.
    ZEPH::GUIWindow* m_pWindow;
    UITweenRender m_tweens;
};
}

TEST_F(UITweenRenderTest, AlphaEndsExactlyOnItsTarget)
{
    m_pWindow->SetAlpha(0.0f);
    tween("{{name = 'Alpha', targetValue = 1}}", 10, 20);
    float previous = 0.0f;
    for (std::int32_t tick = 20; tick < 30; ++tick)
    {
        m_tweens.render(tick, 0.4f);
        EXPECT_GE(m_pWindow->GetAlpha(), previous) << tick;
        // A frame that would cover what is left, or more, ends on the target: here at 29.4.
        if (tick < 29)
        {
            // At 28.4 a step of 1 meets 1.6 ticks left, a share of 0.625, so the target is not
            // reached yet.
            EXPECT_LT(m_pWindow->GetAlpha(), 1.0f) << tick;
        }
        previous = m_pWindow->GetAlpha();
    }
    // Compared without a tolerance, because the last frame has to set the target itself and not a
    // value near it.
    EXPECT_EQ(m_pWindow->GetAlpha(), 1.0f);
    EXPECT_FALSE(m_tweens.isTweening(m_pWindow));
}

TEST_F(UITweenRenderTest, PositionFollowsTheRuleAtUnevenPartialTicks)
{
    tween("{{name = 'X', targetValue = '{0.5,100}'}}", 4, 50);
    // Nothing before the start.
    m_tweens.render(49, 0.5f);
    EXPECT_EQ(m_pWindow->GetXPosition(), UDim(0, 10));

    // That frame's elapsed value counts as the previous one.
    float previousElapsed = -0.5f;
    UDim expected(0, 10);
    // The gaps between frames differ on purpose: 0.8, 1.6, 0.2 and 1.6 ticks, counted from 49.5.
    const float frames[][2] = {{50, 0.3f}, {51, 0.9f}, {52, 0.1f}, {53, 0.7f}};
    for (const auto& frame : frames)
    {
        SCOPED_TRACE(frame[0] + frame[1]);
        const float elapsed = frame[0] + frame[1] - 50.0f;
        // The share of the remaining way is the time since the last frame over the time still
        // left. At 50.3 it is 0.8 / 3.7, about 0.216, which takes the offset from 10 to about
        // 29.5. At 53.7 it is 1.6 / 0.3, above 1, so the target is taken as it is.
        const float k = (elapsed - previousElapsed) / (4.0f - elapsed);
        if (k < 1.0f)
            expected = UDim(expected.scale + (0.5f - expected.scale) * k, expected.offset + (100.0f - expected.offset) * k);
        else
            expected = UDim(0.5f, 100);
        previousElapsed = elapsed;
        m_tweens.render(static_cast<std::int32_t>(frame[0]), frame[1]);
        EXPECT_NEAR(m_pWindow->GetXPosition().scale, expected.scale, 1e-5f);
        EXPECT_NEAR(m_pWindow->GetXPosition().offset, expected.offset, 1e-3f);
    }
    // The target was already reached at 53.7, so a later frame must not move the window past it.
    m_tweens.render(54, 0.2f);
    EXPECT_EQ(m_pWindow->GetXPosition(), UDim(0.5f, 100));
    // The size stays as it was.
    EXPECT_EQ(m_pWindow->GetWidth(), UDim(0, 40));
    EXPECT_FALSE(m_tweens.isTweening(m_pWindow));
}

TEST_F(UITweenRenderTest, ASecondTweenOnARunningWindowChangesNothing)
{
    tween("{{name = 'Width', targetValue = '{0,80}'}}", 2, 0);
    // Had this one taken over, tick 2 of 100 would leave the width short of 80, the alpha below 1
    // and the tween still running.
    tween("{{name = 'Width', targetValue = '{0,500}'}, {name = 'Alpha', targetValue = 0}}", 100, 0);
    m_tweens.render(1, 0.0f);
    m_tweens.render(2, 0.0f);
    EXPECT_EQ(m_pWindow->GetWidth(), UDim(0, 80));
    EXPECT_EQ(m_pWindow->GetAlpha(), 1.0f);
    EXPECT_FALSE(m_tweens.isTweening(m_pWindow));
}

TEST_F(UITweenRenderTest, TheListEndsAtItsFirstGapAndUnknownNamesEndAtOnce)
{
    // The height goes by the name 'Hight', and spaces inside the braces are accepted. The nil is
    // the gap, so the Y entry behind it is never applied.
    tween("{{name = 'Hight', targetValue = '{ 0.1, 30 }'}, {name = 'Colour', targetValue = 'red'}, nil,"
          " {name = 'Y', targetValue = '{0,0}'}}",
          2, 0);
    m_tweens.render(0, 0.0f);
    EXPECT_TRUE(m_tweens.isTweening(m_pWindow));
    m_tweens.render(2, 0.0f);
    // The height is the far corner less the position: the scale within a rounding.
    EXPECT_FLOAT_EQ(m_pWindow->GetHeight().scale, 0.1f);
    EXPECT_EQ(m_pWindow->GetHeight().offset, 30.0f);
    EXPECT_EQ(m_pWindow->GetYPosition(), UDim(0.25f, 0));
    ZEPH::GUIString colour;
    EXPECT_FALSE(m_pWindow->GetProperty("Colour", colour));
    EXPECT_FALSE(m_tweens.isTweening(m_pWindow));

    // A tween of unknown names only is over at its first step.
    tween("{{name = 'Colour', targetValue = 'red'}, 7}", 5, 10);
    // The length is 5, yet the tween is over at its start tick. The plain number 7 in the list
    // does no harm either.
    m_tweens.render(10, 0.0f);
    EXPECT_FALSE(m_tweens.isTweening(m_pWindow));
}

TEST_F(UITweenRenderTest, AWindowDestroyedMidTweenDropsItsEntry)
{
    ZEPH::GUIWindow* other = make("other");
    tween("{{name = 'Alpha', targetValue = 0}}", 10, 0);
    tween("{{name = 'Alpha', targetValue = 0}}", 10, 0, other);
    m_tweens.render(2, 0.0f);
    m_pManager->DestroyGUIWindow(m_pWindow);
    // This frame has to get past the destroyed window's entry and still carry on the other tween,
    // at tick 3 of 10.
    m_tweens.render(3, 0.0f);
    EXPECT_FALSE(m_tweens.isTweening(m_pWindow));
    EXPECT_TRUE(m_tweens.isTweening(other));
    // Null windows are ignored.
    m_tweens.uiTweenTo(nullptr, m_L.get(), 0, 3, 0);
}
