// Mouse look on a real X server (Xvfb, SDL's X11 driver): the scene input handler puts the
// locked cursor back at the window's centre through the application and the shell's cursor
// hooks; the pointer is read from outside the process with xdotool.
#include "client/app/CGame.h"
#include "client/input/InputRecords.h"
#include "client/inputhandlers/SceneInputHandler.h"
#include "client/shell/ShellCursorHooks.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "platform/window/GameWindow.h"
#include "tests/support/X11Video.h"

#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

namespace GameClient
{
namespace
{
// The pointer's screen position as xdotool reads it, "x y".
std::string pointerSeenFromOutside()
{
    FILE* pipe = popen("xdotool getmouselocation 2>/dev/null", "r");
    if (pipe == nullptr)
        return "";
    int x = -1;
    int y = -1;
    const int read = std::fscanf(pipe, "x:%d y:%d", &x, &y);
    pclose(pipe);
    return read == 2 ? std::to_string(x) + " " + std::to_string(y) : "";
}

// A mouse move through the handler's mouse-as-touch rule: fingers 0 and 1 at the point.
void moveMouse(QUADRON::SceneInputHandler& handler, float x, float y)
{
    QUADRON::MouseInput move;
    move.subtype = QUADRON::MouseInput::Move;
    move.position = ZEPH::Vector2(x, y);
    handler.handleMouse(move);
}
}

TEST(MouseLookX11, ALockedCursorGoesBackToTheWindowCentreExceptInAnEditorWorld)
{
    ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool (scripts/install-deps.sh)";
    TestSupport::X11Video video;
    ASSERT_TRUE(video.start());
    {
        Platform::GameWindow window;
        ASSERT_TRUE(window.create("mouse look", 800, 600, false));
        CGame* game = ZEPH::Singleton<CGame>::create();
        CGameHooks hooks;
        hooks.cursor = Pelorin::makeCursorHooks(window.handle());
        game->setHooks(std::move(hooks));
        QUADRON::Quadron* quadron = ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
        quadron->init();
        quadron->initWorld("main", nullptr);

        QUADRON::SceneInputApplication application;
        application.mouseState = [] { return QUADRON::SceneInputApplication::MouseLocked; };
        application.windowSize = [] { return ZEPH::Vector2(800, 600); };
        application.moveCursor = [game](std::int32_t x, std::int32_t y) { game->putCursorAt(x, y); };
        QUADRON::SceneInputHandler handler(application);
        int originX = 0;
        int originY = 0;
        SDL_GetWindowPosition(window.handle(), &originX, &originY);
        const std::string centre = std::to_string(originX + 400) + " " + std::to_string(originY + 300);
        const std::string aside = std::to_string(originX + 10) + " " + std::to_string(originY + 20);

        SDL_WarpMouseGlobal(originX + 10, originY + 20);
        ASSERT_EQ(pointerSeenFromOutside(), aside);
        const QUADRON::SceneInputHandler::Offset before = QUADRON::SceneInputHandler::lockedCursorOffset();
        moveMouse(handler, 405, 300);
        EXPECT_EQ(QUADRON::SceneInputHandler::lockedCursorOffset().x - before.x, 10) << "two mouse fingers";
        EXPECT_EQ(QUADRON::SceneInputHandler::lockedCursorOffset().y, before.y);
        EXPECT_EQ(pointerSeenFromOutside(), centre);

        SDL_WarpMouseGlobal(originX + 10, originY + 20);
        quadron->world->setEditorType(1);
        moveMouse(handler, 405, 300);
        EXPECT_EQ(pointerSeenFromOutside(), aside);

        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<CGame>::destroy();
    }
}
}
