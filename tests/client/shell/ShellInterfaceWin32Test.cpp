/*
 * Checks how the shell starts a second copy of the game with changed launch text, which addresses
 * it opens and how it sizes its window. ShellRelaunchTest gives the shell hooks that record into
 * started, opened and exits, so a test calls the shell and then reads those lists. The running
 * game exits only after a start that succeeded. The window test borrows its window from
 * ShellEventFixture and derives the expected sizes from the usable screen area.
 */
#include "ShellEventFixture.h"

#include "client/shell/ShellInterfaceWin32.h"

#include <gtest/gtest.h>

#include <limits>

namespace GameClient
{
TEST(ShellInterfaceWin32, ReplaceArgValue)
{
    struct Case
    {
        const char* text;
        const char* key;
        const char* value;
        const char* expected;
    };
    // A value runs from the key's = to the next & or the end of the text. A missing key is
    // appended, with an & in front only if there is text before it.
    const Case cases[] = {
        {"a=1&gameType=g1&b=2", "gameType", "g7", "a=1&gameType=g7&b=2"},
        {"a=1", "gameType", "g7", "a=1&gameType=g7"},
        {"", "gameType", "g7", "gameType=g7"},
        {"gameType=g1", "gameType", "g7", "gameType=g7"},
        // The first occurrence wins, even inside another key.
        {"oldtargetId=5&targetId=6", "targetId", "9", "oldtargetId=9&targetId=6"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShellInterfaceWin32::replaceArgValue(c.text, c.key, c.value), c.expected);
    }
}

class ShellRelaunchTest : public ::testing::Test
{
protected:
    // The hooks capture this, so the shell must not outlive the fixture. The arguments are read
    // when the hook runs, so a test may change them first. A start is recorded before its result
    // is known, so started also counts failed attempts.
    ShellInterfaceWin32 makeShell(bool startSucceeds)
    {
        ShellDesktopHooks hooks;
        hooks.arguments = [this] { return arguments; };
        hooks.startExecutable = [this, startSucceeds](const std::vector<std::string>& args, int& error) {
            started.push_back(args);
            error = startSucceeds ? 0 : 2;
            return startSucceeds;
        };
        hooks.openAddress = [this](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        hooks.exitThisGame = [this](const ZEPH::String& reason) { exits.emplace_back(reason.c_str()); };
        return ShellInterfaceWin32(std::move(hooks));
    }

    std::vector<std::string> arguments{"--pc", "\"pelorin://start?gameType=g1&token=abc&targetId=5\"", "--lang",
                                       "en"};
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> opened;
    std::vector<std::string> exits;
};

TEST_F(ShellRelaunchTest, TheNewCopyGetsAnArgvWithTheLauncherValuesReplaced)
{
    ShellInterfaceWin32 shell = makeShell(true);
    shell.resetGameAddr(42, "g2054", "map", "1.2.3.4:5", "lv 1\r\n=2");
    ASSERT_EQ(started.size(), 1u);
    // The closing quote is gone because the old targetId value runs to the end of the text: 5 and
    // the quote together become 42. gameAttr was absent and is appended, its space, CR and LF
    // removed and its own = kept.
    EXPECT_EQ(started[0], (std::vector<std::string>{
                              "--pc", "\"pelorin://start?gameType=g2054&token=abc&targetId=42&gameAttr=lv1=2", "--lang",
                              "en"}));
    EXPECT_EQ(exits, (std::vector<std::string>{"normal"}));
}

TEST_F(ShellRelaunchTest, WithoutLauncherTextOneIsAdded)
{
    // Missing keys are appended in the order gameType, targetId, gameAttr, and empty attributes
    // still leave "gameAttr=" behind.
    EXPECT_EQ(ShellInterfaceWin32::relaunchArguments({"-p", "a=1"}, 3, "g5", ""),
              (std::vector<std::string>{"-p", "a=1&gameType=g5&targetId=3&gameAttr="}));
    EXPECT_EQ(ShellInterfaceWin32::relaunchArguments({}, 3, "g5", "x"),
              (std::vector<std::string>{"--pc", "gameType=g5&targetId=3&gameAttr=x"}));
}

TEST_F(ShellRelaunchTest, UnsafeValuesAreRefusedAndThisGameGoesOn)
{
    ShellInterfaceWin32 shell = makeShell(true);
    // An & inside a value would begin another key of the launch text. A space is refused in a
    // gameType, though attributes merely lose theirs.
    const struct
    {
        const char* gameType;
        const char* attributes;
    } refused[] = {
        {"g1&token=x", ""}, {"", ""}, {"g 1", ""}, {"../g1", ""}, {"g1", "a&token=x"}, {"g1", "say \"hi\""}, {"g1", "a\tb"},
        {"g1", "a?token=x"},
    };
    for (const auto& value : refused)
    {
        SCOPED_TRACE(std::string(value.gameType) + "|" + value.attributes);
        shell.resetGameAddr(1, value.gameType, "", "", value.attributes);
    }
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(exits.empty());
}

TEST_F(ShellRelaunchTest, TheEditorOnlyLogs)
{
    arguments = {"--editor", "editor", "--root", "r"};
    ShellInterfaceWin32 shell = makeShell(true);
    shell.resetGameAddr(1, "g1", "", "", "");
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(exits.empty());
}

TEST_F(ShellRelaunchTest, AFailedStartKeepsThisGame)
{
    ShellInterfaceWin32 shell = makeShell(false);
    shell.resetGameAddr(1, "g1", "", "", "");
    // The attempt was made and reported error 2, so the running game has no replacement and must
    // stay.
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(exits.empty());
}

TEST_F(ShellRelaunchTest, ActionTwentyTwoOpensOnlyWebAddresses)
{
    ShellInterfaceWin32 shell = makeShell(true);
    shell.onAppActionTrigger(22, "https://example.org/a?b=1");
    shell.onAppActionTrigger(22, "HTTP://example.org/");
    shell.onAppActionTrigger(22, "file:///etc/passwd");
    shell.onAppActionTrigger(22, "javascript:alert(1)");
    shell.onAppActionTrigger(22, "-h");
    shell.onAppActionTrigger(21, "https://example.org/other");
    shell.onRecharge(1, "x");
    // The scheme is matched in either case. Action 21 opens nothing, so the third entry comes from
    // onRecharge.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b=1", "HTTP://example.org/",
                                                ShellInterfaceWin32::RechargeAddress}));
    EXPECT_NE(std::string(ShellInterfaceWin32::RechargeAddress).find("/#/?needRecharge=1"), std::string::npos);
}
}

namespace Pelorin
{
TEST_F(ShellEventFixture, ModifyWindowSizeFitsTheUsableArea)
{
    GameClient::ShellInterfaceWin32 shell;
    // No window is set yet, so this call must simply return.
    shell.modifyWindowSize(0, 0, 640, 480);
    shell.hwnd = &window;
    Platform::ScreenRect usable;
    ASSERT_TRUE(window.getUsableBounds(usable));
    ASSERT_GT(usable.width, 0);

    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        std::int32_t expectedWidth;
        std::int32_t expectedHeight;
    };
    const Case cases[] = {
        {usable.width / 2, usable.height / 2, usable.width / 2, usable.height / 2},
        // Twice as wide and as high: halved, the proportions kept.
        {usable.width * 2, usable.height * 2, usable.width, usable.height},
        // Four times as wide only: a quarter of each.
        {usable.width * 4, usable.height, usable.width, usable.height / 4},
        // So far from the area's shape that its short side would round to no pixel.
        {std::numeric_limits<std::int32_t>::max(), 1, usable.width, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        shell.modifyWindowSize(1, 2, c.width, c.height);
        std::int32_t w = 0;
        std::int32_t h = 0;
        window.getClientSize(w, h);
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedHeight);
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window.handle(), &x, &y);
        // The window is centred whatever the first two arguments were. In an area 1000 wide
        // starting at x 50, a window 500 wide lands at 50 + 250 = 300.
        EXPECT_EQ(x, usable.x + (usable.width - c.expectedWidth) / 2);
        EXPECT_EQ(y, usable.y + (usable.height - c.expectedHeight) / 2);
    }
}
}
