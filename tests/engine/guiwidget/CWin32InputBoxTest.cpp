/*
 * Checks the modal text input dialog without a person typing, by its return code, its error code
 * and what it leaves in the caller's buffer. Two sources stand in for the user: answers queued in
 * static state and taken in order, or SDL events pushed before the call, which the dialog works
 * through until it closes. The last test also reads SDL's queue afterwards to see which events
 * were left for the game.
 */
#include "engine/guiwidget/CWin32InputBox.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using ZEPH::CWin32InputBox;

class CWin32InputBoxTest : public ::testing::Test
{
protected:
    // The queued answers are static, so one that a failed test left unused would otherwise answer
    // a dialog in the next test.
    void TearDown() override { CWin32InputBox::ClearScriptedAnswers(); }
};

TEST_F(CWin32InputBoxTest, ScriptedAnswersConfirmWithTheirTextOrCancelLeavingTheBuffer)
{
    char buffer[8] = "old";
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "a longer answer");
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDCANCEL, "ignored");
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 1);
    EXPECT_STREQ(buffer, "a longe") << "at most size - 1 bytes";
    std::strcpy(buffer, "old");
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 2);
    EXPECT_STREQ(buffer, "old");
    EXPECT_EQ(CWin32InputBox::GetLastError(), 0u);
}

TEST_F(CWin32InputBoxTest, ANullBufferAnswersZeroWithTheInvalidParameterCode)
{
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "unused");
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", nullptr, 150, false, nullptr), 0);
    EXPECT_EQ(CWin32InputBox::GetLastError(), 87u);
    // A parameter block left at its defaults is refused too, and the queued answer survives that
    // call as well.
    ZEPH::WIN32INPUTBOX_PARAM param;
    EXPECT_EQ(CWin32InputBox::InputBoxEx(&param), 0);
    char buffer[4] = "";
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 1)
        << "the answer waited for the first good call";
    EXPECT_STREQ(buffer, "unu");
}

TEST_F(CWin32InputBoxTest, WithoutAWindowOrAnAnswerTheDialogCancels)
{
    char buffer[4] = "ab";
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 2);
    EXPECT_STREQ(buffer, "ab");
    // The three bytes are one character in UTF-8 and must come back as they are, not encoded a
    // second time.
    EXPECT_EQ(CWin32InputBox::AnsiToUtf8("\xE4\xB8\x80"), "\xE4\xB8\x80");
    EXPECT_EQ(CWin32InputBox::Utf8ToAnsi(""), "");
}

// The dialog types in the game's window and holds its queue while it runs; what the window and
// the devices did meanwhile that is not its typing or clicking is the game's once it closes: a
// size change not heard would leave the picture at the old size, a key or button held since
// before (walking) and let go in the dialog would stay pressed.
TEST_F(CWin32InputBoxTest, TheDialogLeavesTheGameWhatIsNotItsTyping)
{
    // SDL picks its video driver when the subsystem starts, so the variable has to be set first;
    // the offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("game", 0, 0, 320, 240, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // Making a window can queue events of its own; pumped in and flushed here, they cannot mix
    // with the nine pushed below.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); };
    const auto key = [](Uint32 type, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        return event;
    };
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = 640;
    resized.window.data2 = 480;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "hi");
    const auto button = [](Uint32 type, Uint8 number) {
        SDL_Event event{};
        event.type = type;
        event.button.button = number;
        return event;
    };
    // The W and right button releases have no press in the queue, so they stand for input held
    // before the dialog opened. H and the left button are pressed and released inside it and are
    // the dialog's to swallow. Return comes last because it closes the dialog.
    push(resized);
    push(key(SDL_KEYUP, SDL_SCANCODE_W));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_H));
    push(typed);
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    push(key(SDL_KEYUP, SDL_SCANCODE_H));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));

    char buffer[8] = "";
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, window), CWin32InputBox::IDOK);
    // The text comes from the SDL_TEXTINPUT event; the H key press adds no letter of its own.
    EXPECT_STREQ(buffer, "hi");
    std::vector<Uint32> left;
    SDL_Event event;
    // The queue as it stands: a poll would stop at the end of the dialog's last poll cycle.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
    {
        left.push_back(event.type);
        if (event.type == SDL_WINDOWEVENT)
        {
            EXPECT_EQ(event.window.data1, 640);
        }
        if (event.type == SDL_KEYUP)
        {
            EXPECT_EQ(event.key.keysym.scancode, SDL_SCANCODE_W);
        }
        if (event.type == SDL_MOUSEBUTTONUP)
        {
            EXPECT_EQ(event.button.button, SDL_BUTTON_RIGHT);
        }
    }
    // Three of the nine events remain, in the order they were pushed.
    EXPECT_EQ(left, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_KEYUP, SDL_MOUSEBUTTONUP}));
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE) << "nothing else wants text";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}
}
