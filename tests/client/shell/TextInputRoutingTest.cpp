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
}
