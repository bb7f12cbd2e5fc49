/*
 * Checks that SDL's text input is on exactly while at least one TextInputClaim is taken, through
 * shared state that anyTaken reads and that outlives a stop and start of the video. The fixture
 * starts the offscreen video for each test, and the tests compare the claims with what SDL itself
 * reports.
 */
#include "platform/window/GameWindow.h"
#include "platform/window/TextInputClaim.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace Platform
{
namespace
{
class TextInputClaimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before startVideo, since SDL chooses its driver then.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(GameWindow::startVideo());
    }
    void TearDown() override
    {
        GameWindow::stopVideo();
        unsetenv("SDL_VIDEODRIVER");
    }

    static bool textInputOn() { return SDL_IsTextInputActive() == SDL_TRUE; }
};
}

// SDL's video turns text input on by itself: the window's keys would start an input method's
// compositions before any field was typed into.
TEST_F(TextInputClaimTest, TextInputIsOffFromTheVideosStart)
{
    EXPECT_FALSE(TextInputClaim::anyTaken());
    EXPECT_FALSE(textInputOn());
}

TEST_F(TextInputClaimTest, TextInputIsOnWhileAnyClaimIsTaken)
{
    TextInputClaim field;
    TextInputClaim developerGui;
    field.take();
    EXPECT_TRUE(textInputOn());
    developerGui.take();
    // Taking a claim twice counts once, so the single release below is enough to turn input off.
    developerGui.take();
    field.release();
    EXPECT_TRUE(textInputOn()) << "the other wanter still types";
    developerGui.release();
    EXPECT_FALSE(textInputOn());
    developerGui.release();
    EXPECT_FALSE(TextInputClaim::anyTaken()) << "a second release gives nothing back";

    developerGui.hold(true);
    EXPECT_TRUE(developerGui.isTaken());
    EXPECT_TRUE(textInputOn());
    developerGui.hold(false);
    EXPECT_FALSE(textInputOn());
}

TEST_F(TextInputClaimTest, AClaimGoingReleasesIt)
{
    // The optional lets the claim be destroyed mid-test, while SDL can still be asked.
    std::optional<TextInputClaim> field(std::in_place);
    field->take();
    field.reset();
    EXPECT_FALSE(textInputOn());
}

// A claim taken while the video is down holds across its start.
TEST_F(TextInputClaimTest, TheVideosStartKeepsTheClaimsTaken)
{
    TextInputClaim field;
    field.take();
    GameWindow::stopVideo();
    ASSERT_TRUE(GameWindow::startVideo());
    EXPECT_TRUE(textInputOn());
    field.release();
    EXPECT_FALSE(textInputOn());
}
}
