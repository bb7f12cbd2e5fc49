#include "ShellEventFixture.h"

#include "platform/window/TextInputSink.h"

namespace Pelorin
{
TEST_F(ShellEventFixture, WhileAFieldIsTypedIntoItsKeysNeverReachTheGameBindings)
{
    std::vector<Uint32> typed;
    Platform::setTextInputSink([&typed](const SDL_Event& event) {
        typed.push_back(event.type);
        return true;
    });
    pushKey(SDL_SCANCODE_W, true);
    pushKey(SDL_SCANCODE_W, false);
    pushButton(SDL_BUTTON_LEFT, true, 1, 2);
    runPass();
    Platform::clearTextInputSink();
    EXPECT_EQ(typed, (std::vector<Uint32>{SDL_KEYDOWN, SDL_KEYUP}));
    EXPECT_EQ(calls, (std::vector<std::string>{"mouse 1 1,2"})) << "the pointer still reaches the game";

    pushKey(SDL_SCANCODE_W, true);
    runPass();
    EXPECT_EQ(calls.back(), "keyDown 87");
}

// Walking with W, a field opened by a click or a script's key takes the keyboard; the W let go
// while typing is the game's, or the player walks on until W is pressed again.
TEST_F(ShellEventFixture, AKeyHeldWhenTypingStartsIsReleasedToTheGame)
{
    std::vector<Uint32> typed;
    pushKey(SDL_SCANCODE_W, true);
    runPass();
    Platform::setTextInputSink([&typed](const SDL_Event& event) {
        typed.push_back(event.type);
        return true;
    });
    pushKey(SDL_SCANCODE_A, true);
    pushKey(SDL_SCANCODE_W, false);
    pushKey(SDL_SCANCODE_A, false);
    runPass();
    Platform::clearTextInputSink();
    EXPECT_EQ(calls, (std::vector<std::string>{"keyDown 87", "keyUp 87"}));
    EXPECT_EQ(typed, (std::vector<Uint32>{SDL_KEYDOWN, SDL_KEYUP})) << "the field keeps the keys it was given";

    calls.clear();
    pushKey(SDL_SCANCODE_W, false);
    runPass();
    EXPECT_EQ(calls, (std::vector<std::string>{"keyUp 87"})) << "an up whose down the game never had, as before";
}
}
