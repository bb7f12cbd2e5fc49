/*
 * Checks how text is weighed and cut, how an edit box limits, masks, scrolls and draws its text,
 * and how an editing session takes typed input. OnInputText sets the text at once and fires
 * events, while a touch or OpenKeyboard starts a session that SDL events, handed to
 * routeToTextInput, then feed. Such a session shows in three places that must agree: the box's own
 * editing flag, the sink that receives the routed events, and SDL's text input state. Return
 * confirms the typed text, Escape puts the old one back, and a touch on another box ends the
 * session.
 */
#include "engine/gui/EventArgs.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guiwidget/EditBoxImplWin.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUITextWeight.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "platform/window/GameWindow.h"
#include "platform/window/TextInputClaim.h"
#include "platform/window/TextInputSink.h"
#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFontFixture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace
{
using namespace ZEPH;

TEST(GUITextWeight, UnitsWeighByTheirKind)
{
    // An ideograph weighs 2, an ASCII letter 1, and a tab, line feed or carriage return 0, so the
    // last row gives 1 + 2 + 0 = 3.
    const struct
    {
        const char* text;
        std::int32_t weight;
    } cases[] = {
        {"\xE4\xB8\x80\xE4\xB8\xAD", 4}, // two ideographs
        {"abcd", 4},
        {"\t\n\r", 0},
        {"\xF0\x9F\x98\x80", 1}, // four UTF-8 bytes: a space in the GUI string
        {"a\xE4\xB8\x80\n", 3},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TextWeight::of(GUIString(each.text)), each.weight) << each.text;
}

TEST(GUITextWeight, Utf8CutsStopAtACharacterBoundary)
{
    // Each ideograph takes three bytes, so a limit of 5 would end inside the second one and the
    // cut goes back to 3. A limit of 6 is the whole length and cuts nothing.
    const std::string three = "\xE4\xB8\x80\xE4\xB8\x80";
    EXPECT_EQ(TextWeight::cutUtf8(three, 5), "\xE4\xB8\x80");
    EXPECT_EQ(TextWeight::cutUtf8(three, 6), three);
    EXPECT_EQ(TextWeight::cutUtf8("abc", 2), "ab");
    std::string typed = "a\xE4\xB8\x80";
    // Removes all three bytes of the ideograph; dropping a single byte would leave broken UTF-8.
    TextWeight::dropLastUtf8(typed);
    EXPECT_EQ(typed, "a");
}

class GUIEditBoxTest : public GUIWindowFontFixture
{
protected:
    // The types must be registered before make can create an "Edit" by its type name.
    GUIEditBoxTest() { registerWidgetTypes(); }

    GUIEditBox* box()
    {
        auto* made = dynamic_cast<GUIEditBox*>(make("edit", "Edit"));
        EXPECT_NE(made, nullptr);
        made->SetArea(UDim(0, 10), UDim(0, 10), UDim(0, 120), UDim(0, 30));
        events();
        return made;
    }
    // Taking the log empties it, so each call shows only what happened since the one before.
    static std::string events() { return GUIEventRecorder::take(); }

    GUIEventRecorder m_recorder;
};

TEST_F(GUIEditBoxTest, TheMaxTextLengthCutsByWeightAndZeroOrLessNeverCuts)
{
    GUIEditBox* edit = box();
    const GUIString ideographs("\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80");
    // Three ideographs weigh 6, so only two fit into 4.
    edit->SetProperty("MaxTextLength", "4");
    edit->OnInputText(ideographs, 7);
    EXPECT_EQ(edit->GetText(), GUIString("\xE4\xB8\x80\xE4\xB8\x80"));
    edit->OnInputText("abcd\n", 0);
    EXPECT_EQ(edit->GetText(), GUIString("abcd\n")) << "the line feed weighs nothing";
    EXPECT_EQ(events(), "edit:WindowTextChanged edit:EditTextInput edit:WindowTextChanged edit:EditTextInput");
    for (const char* limit : {"0", "-1"})
    {
        edit->SetProperty("MaxTextLength", limit);
        edit->OnInputText(ideographs, 0);
        EXPECT_EQ(edit->GetText(), ideographs) << limit;
        // Empties the text between the limits; otherwise the second turn could pass on the text
        // left by the first.
        edit->OnInputText("", 0);
    }
    EXPECT_EQ(static_cast<EditBoxImplWin*>(edit->getEditBoxImpl())->getMaxLength(), -1);
}

TEST_F(GUIEditBoxTest, PasswordModeShowsOneStarPerUnit)
{
    GUIEditBox* edit = box();
    edit->SetProperty("Password", "true");
    // The literal is split because "b" is a hex digit and would be read as part of the \x80
    // escape. The text is five bytes but three units, hence three stars.
    edit->OnInputText("a\xE4\xB8\x80" "b", 0);
    EXPECT_EQ(edit->GetRenderText().GetText(), GUIString("***"));
}

TEST_F(GUIEditBoxTest, AWideTextScrollsLeftAndPutsTheCaretAtTheRightInset)
{
    GUIEditBox* edit = box();
    edit->SetProperty("TextOffset", "5");
    const GUIString wide("a text far wider than the hundred and twenty pixels of the box");
    edit->OnInputText(wide, 0);
    const float width = edit->GetFont()->GetTextExtent(wide, 1.0f);
    // The insets leave 120 - 2 × 5 = 110 pixels for text. Only a wider text scrolls, so the checks
    // below mean nothing unless this holds.
    ASSERT_GT(width, 110.0f);
    // The scroll brings the text's end to the right inset: a text 300 wide would give 120 - 300 -
    // 10 = -190. The caret then stands at 120 - 5 = 115.
    EXPECT_FLOAT_EQ(edit->GetHorizontalScroll(), 120.0f - width - 10.0f);
    EXPECT_FLOAT_EQ(edit->GetCaretX(), 115.0f);

    // A text that fits takes the scroll back to 0, and the caret's x is the text's width with no
    // inset added.
    edit->OnInputText("ab", 0);
    EXPECT_FLOAT_EQ(edit->GetHorizontalScroll(), 0.0f);
    EXPECT_FLOAT_EQ(edit->GetCaretX(), edit->GetFont()->GetTextExtent("ab", 1.0f));

    edit->SetProperty("TextWordWrap", "true");
    GUIString wrap;
    EXPECT_TRUE(edit->GetProperty("TextWordWrap", wrap));
    EXPECT_EQ(wrap, GUIString("true"));
    // With word wrap on, even the wide text neither scrolls nor moves the caret from 0.
    edit->OnInputText(wide, 0);
    EXPECT_FLOAT_EQ(edit->GetHorizontalScroll(), 0.0f);
    EXPECT_FLOAT_EQ(edit->GetCaretX(), 0.0f);
}

TEST_F(GUIEditBoxTest, AScrolledTextIsCutAtTheInset)
{
    GUIEditBox* edit = box();
    edit->SetProperty("TextOffset", "5");
    edit->OnInputText("a text far wider than the hundred and twenty pixels of the box", 0);
    // Drawing fills the glyph buffer, so it must come before the buffer is read.
    edit->DrawSelf();
    const auto& glyphs = edit->GetRenderText().GetGlyphBuffer();
    ASSERT_FALSE(glyphs.empty());
    // The start values lie far outside the screen on the wrong sides, so the first corner replaces
    // both.
    float left = 1e9f;
    float right = -1e9f;
    for (const auto& glyph : glyphs)
        for (const auto& corner : glyph.corners)
        {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
        }
    // The box spans 10 .. 130 and the inset keeps 15 .. 125; the scrolled text ends at its right.
    EXPECT_GE(left, 15.0f - 0.01f);
    // The first glyph must also start near the inset: a cut that dropped much more than the hidden
    // part would pass the lower bound alone.
    EXPECT_LT(left, 30.0f);
    EXPECT_NEAR(right, 125.0f, 0.01f);
}

// Typing under SDL's offscreen driver, the events pushed as the shell would route them.
class GUIEditBoxTypingTest : public GUIEditBoxTest
{
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video part starts, so it has to be set first.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_TRUE(Platform::GameWindow::startVideo());
    }
    void TearDown() override
    {
        // A test may end with a box still editing, so the sink is cleared while SDL's video is
        // still running.
        Platform::clearTextInputSink();
        Platform::GameWindow::stopVideo();
        unsetenv("SDL_VIDEODRIVER");
    }

    static bool textInputOn() { return SDL_IsTextInputActive() == SDL_TRUE; }

    // Returns whether text input took the event; false means that the event is left for the game.
    static bool type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        return Platform::routeToTextInput(event);
    }
    // Sends an input method's unfinished composition, which shows in the box but is replaced by
    // the text typed next.
    static bool compose(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, text, sizeof(event.edit.text) - 1);
        return Platform::routeToTextInput(event);
    }
    static bool key(SDL_Keycode code, Uint32 type = SDL_KEYDOWN)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        return Platform::routeToTextInput(event);
    }
};

TEST_F(GUIEditBoxTypingTest, ATouchOpensTheKeyboardAndEnterConfirmsTheTypedText)
{
    GUIEditBox* edit = box();
    edit->OnInputText("hi", 0);
    events();
    EXPECT_FALSE(textInputOn()) << "the game's keys start no composition";
    edit->TouchDown(Vector2(20, 20), 3);
    EXPECT_EQ(events(), "edit:WindowTouchDown edit:EditTextInput") << "one kind-1 pass, the text unchanged";
    EXPECT_TRUE(edit->getEditBoxImpl()->isEditing());
    EXPECT_TRUE(textInputOn());

    // The text goes from "hi" to "hix" while composing; the typed " there" replaces the "x" to
    // give "hi there", and the backspace leaves "hi ther". The key release is taken too, though it
    // changes nothing.
    EXPECT_TRUE(compose("x"));
    EXPECT_EQ(edit->GetText(), GUIString("hix")) << "the composition shows";
    EXPECT_TRUE(type(" there"));
    EXPECT_TRUE(key(SDLK_BACKSPACE));
    EXPECT_TRUE(key(SDLK_a, SDL_KEYUP));
    EXPECT_EQ(edit->GetText(), GUIString("hi ther"));
    EXPECT_EQ(events(), "") << "typing fires nothing";

    // Starts at -1 so that a kind of 0 can only come from the handler, which is subscribed after
    // the touch's own EditTextInput and so sees just the one from Return.
    std::int32_t kind = -1;
    edit->subscribeEvent("EditTextInput", [&kind](EventArgs& args) {
        kind = static_cast<EditInputArgs&>(args).inputKind;
        return true;
    });
    EXPECT_TRUE(key(SDLK_RETURN));
    // The text change is reported only now, because typing held it back.
    EXPECT_EQ(events(), "edit:WindowTextChanged edit:EditTextInput");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(edit->GetText(), GUIString("hi ther"));
    EXPECT_FALSE(edit->getEditBoxImpl()->isEditing());
    EXPECT_FALSE(Platform::hasTextInputSink());
    EXPECT_FALSE(textInputOn());
    EXPECT_FALSE(key(SDLK_b)) << "keys go back to the game";
}

// The developer GUI typing into a field of its own meanwhile keeps text input on when the box
// closes, and the box's opening does not take it over.
TEST_F(GUIEditBoxTypingTest, ClosingTheKeyboardLeavesAnotherWantersTextInputOn)
{
    // Two wanters hold text input in turn and together: Escape ends the box's session while the
    // claim stands, then the claim goes while the box types, and only the last Return, with nobody
    // left, turns input off.
    GUIEditBox* edit = box();
    Platform::TextInputClaim developerGui;
    developerGui.take();
    edit->TouchDown(Vector2(20, 20), 1);
    EXPECT_TRUE(key(SDLK_ESCAPE));
    EXPECT_FALSE(edit->getEditBoxImpl()->isEditing());
    EXPECT_TRUE(textInputOn());

    edit->TouchDown(Vector2(20, 20), 1);
    developerGui.release();
    EXPECT_TRUE(textInputOn()) << "the box still types";
    EXPECT_TRUE(key(SDLK_RETURN));
    EXPECT_FALSE(textInputOn());
}

// A box a script placed far outside the screen, or at not-a-number, still opens its keyboard; the
// input method's rectangle is held inside the integers.
TEST_F(GUIEditBoxTypingTest, ABoxPlacedFarOrAtNotANumberOpensTheKeyboard)
{
    // 3e9 is above the largest 32-bit integer, 2147483647, -3e38 is near the lowest float, and NaN
    // has no integer value, so converting any of them straight to a 32-bit integer would be
    // undefined.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float at : {3e9f, -3e38f, nan})
    {
        SCOPED_TRACE(at);
        GUIEditBox* edit = box();
        edit->SetArea(UDim(0, at), UDim(0, at), UDim(0, 120), UDim(0, 30));
        // The point need not lie on the box, since the touch goes straight to it and not through a
        // hit test.
        edit->TouchDown(Vector2(20, 20), 3);
        EXPECT_TRUE(edit->getEditBoxImpl()->isEditing());
        EXPECT_TRUE(key(SDLK_ESCAPE));
        // The next turn makes a box of the same name, so this one is destroyed first.
        m_pManager->DestroyGUIWindow(edit);
        m_pManager->CleanDeadPool();
    }
}

TEST_F(GUIEditBoxTypingTest, EscapePutsBackTheTextTheBoxOpenedWith)
{
    GUIEditBox* edit = box();
    edit->OnInputText("kept", 0);
    edit->TouchDown(Vector2(20, 20), 1);
    type(" and more");
    EXPECT_EQ(edit->GetText(), GUIString("kept and more"));
    events();
    // Cancelling is silent: the text returns to "kept" without WindowTextChanged or EditTextInput.
    EXPECT_TRUE(key(SDLK_ESCAPE));
    EXPECT_EQ(edit->GetText(), GUIString("kept"));
    EXPECT_EQ(events(), "");
    EXPECT_FALSE(edit->getEditBoxImpl()->isEditing());
}

TEST_F(GUIEditBoxTypingTest, ALongTextReachesTheBufferCutAtACharacterBoundary)
{
    GUIEditBox* edit = box();
    // Builds exactly 200 bytes: the loop stops at 201, which is 67 characters of three bytes, the
    // cut to 198 leaves 66 whole ones, and "ab" fills the rest.
    std::string long3;
    while (long3.size() < 200)
        long3 += "\xE4\xB8\x80";
    long3.resize(201);
    long3.resize(198);
    long3 += "ab";
    ASSERT_EQ(long3.size(), 200u);
    edit->getEditBoxImpl()->setText(long3.c_str(), 0);
    edit->OpenKeyboard();
    const std::string& typed = static_cast<EditBoxImplWin*>(edit->getEditBoxImpl())->typedText();
    // 147 bytes are 49 whole ideographs. A fiftieth would need 150, more than the buffer takes, so
    // it is left out entirely and not split.
    EXPECT_EQ(typed.size(), 147u);
    EXPECT_EQ(typed, long3.substr(0, 147));
    edit->CloseKeyboard();
}

TEST_F(GUIEditBoxTypingTest, TouchingAnotherBoxClosesTheFirstOnesKeyboard)
{
    GUIEditBox* first = box();
    auto* second = dynamic_cast<GUIEditBox*>(make("second", "Edit"));
    ASSERT_NE(second, nullptr);
    first->TouchDown(Vector2(20, 20), 1);
    // Opening the second box ends the first one's session, but text input stays on for the second,
    // and the typed "z" reaches only that one.
    second->TouchDown(Vector2(20, 20), 2);
    EXPECT_FALSE(first->getEditBoxImpl()->isEditing());
    EXPECT_TRUE(second->getEditBoxImpl()->isEditing());
    EXPECT_TRUE(textInputOn());
    type("z");
    EXPECT_EQ(second->GetText(), GUIString("z"));
    EXPECT_EQ(first->GetText(), GUIString(""));
}

// A handler of an event of a text box's touch or typing frees the box as a script can: the box
// goes on no further, its keyboard is not opened, and nothing reads it.
TEST_F(GUIEditBoxTypingTest, AHandlerOfATouchOrOfTypingMayFreeTheBox)
{
    struct Case
    {
        const char* name;
        const char* type;
        // Typed text, else a touch down.
        const char* typed;
        const char* event;
        // The log expected, with "?" in place of the name of a box that was gone when its event
        // was recorded. The chain must end there: no EditTextInput follows a box freed in its
        // WindowTouchDown.
        const char* heard;
    };
    const Case cases[] = {
        {"edit, its touch down", "Edit", nullptr, "WindowTouchDown", "box:WindowDestroy ?:WindowTouchDown"},
        {"edit, the touch's text input", "Edit", nullptr, "EditTextInput",
         "box:WindowTouchDown box:WindowDestroy ?:EditTextInput"},
        {"edit, the typed text's change", "Edit", "typed", "WindowTextChanged",
         "box:WindowDestroy ?:WindowTextChanged"},
        {"input box, its touch down", "InputBox", nullptr, "WindowTouchDown", "box:WindowDestroy ?:WindowTouchDown"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        GUIWindow* box = make("box", each.type);
        ASSERT_NE(box, nullptr);
        box->SetArea(UDim(0, 10), UDim(0, 10), UDim(0, 120), UDim(0, 30));
        box->SetParentTouch(false);
        freeOn(*box, each.event, *box);
        events();
        // The typed row names an "Edit", so the reference cast holds; on another type it would
        // throw.
        if (each.typed != nullptr)
            dynamic_cast<GUIEditBox&>(*box).OnInputText(each.typed, 0);
        else
            box->TouchDown(Vector2(20, 20), 1);
        EXPECT_EQ(events(), each.heard);
        EXPECT_FALSE(m_pManager->IsLive(box));
        // With no session open there is no sink, so a text event finds no taker.
        EXPECT_FALSE(Platform::routeToTextInput(SDL_Event{SDL_TEXTINPUT})) << "no keyboard opened";
    }
}
}
