#pragma once

#include "client/app/CGameHooks.h"

struct SDL_Window;

namespace Pelorin
{
// The application's cursor hooks over the main window. The show count starts at 0 as the
// desktop's does: the cursor shows while it is 0 or more.
GameClient::MouseCursorHooks makeCursorHooks(SDL_Window* window);
}
