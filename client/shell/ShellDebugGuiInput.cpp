#include "client/shell/ShellDebugGuiInput.h"

#include "client/shell/WndProc.h"
#include "engine/gles2/GLES2DebugUI.h"
#include "engine/gles2/GLES2Renderer.h"

#include <SDL2/SDL.h>

#include <cstdint>

namespace Pelorin
{
namespace
{
ZEPH::GLES2DebugUI* rendererDebugGui()
{
    ZEPH::GLES2Renderer* renderer = ZEPH::GLES2Renderer::Instance();
    return renderer != nullptr ? renderer->getDebugUI() : nullptr;
}

// The GUI numbers its buttons left, right, middle.
int debugGuiButton(std::uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}
}

void feedDebugGui(ZEPH::GLES2DebugUI& ui, const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        ui.addMousePosition(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ui.addMousePosition(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        ui.addMouseButton(debugGuiButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        ui.addMouseWheel(static_cast<float>(event.wheel.y));
        break;
    case SDL_TEXTINPUT:
        ui.addText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            ui.setDisplaySize(event.window.data1, event.window.data2);
        break;
    default:
        break;
    }
}

void installDebugGuiInput()
{
    DebugGuiInput& input = debugGuiInput();
    input.handleEvent = [](const SDL_Event& event) {
        if (ZEPH::GLES2DebugUI* ui = rendererDebugGui())
            feedDebugGui(*ui, event);
    };
    input.pointerOverWindow = [] {
        const ZEPH::GLES2DebugUI* ui = rendererDebugGui();
        return ui != nullptr && ui->isPointerOverWindows();
    };
}
}
