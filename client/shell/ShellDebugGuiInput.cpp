#include "client/shell/ShellDebugGuiInput.h"

#include "client/shell/VirtualKeys.h"
#include "client/shell/WndProc.h"
#include "engine/gles2/GLES2DebugUI.h"
#include "engine/gles2/GLES2Renderer.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <optional>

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

// The letter keys by the letter the layout prints, a layout without Latin letters by the key's
// place; the others by what the game reads them as (the keypad following NumLock).
std::optional<ZEPH::DebugUIKey> debugGuiKey(const SDL_Keysym& key)
{
    using ZEPH::DebugUIKey;
    SDL_Keycode letter = key.sym;
    if (letter > 0x7F && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        letter = SDLK_a + (key.scancode - SDL_SCANCODE_A);
    switch (letter)
    {
    case SDLK_a:
        return DebugUIKey::A;
    case SDLK_c:
        return DebugUIKey::C;
    case SDLK_v:
        return DebugUIKey::V;
    case SDLK_x:
        return DebugUIKey::X;
    case SDLK_y:
        return DebugUIKey::Y;
    case SDLK_z:
        return DebugUIKey::Z;
    default:
        break;
    }
    if (key.scancode == SDL_SCANCODE_KP_ENTER)
        return DebugUIKey::KeypadEnter;
    switch (toVirtualKey(key))
    {
    case 8:
        return DebugUIKey::Backspace;
    case 9:
        return DebugUIKey::Tab;
    case 13:
        return DebugUIKey::Enter;
    case 27:
        return DebugUIKey::Escape;
    case 32:
        return DebugUIKey::Space;
    case 33:
        return DebugUIKey::PageUp;
    case 34:
        return DebugUIKey::PageDown;
    case 35:
        return DebugUIKey::End;
    case 36:
        return DebugUIKey::Home;
    case 37:
        return DebugUIKey::Left;
    case 38:
        return DebugUIKey::Up;
    case 39:
        return DebugUIKey::Right;
    case 40:
        return DebugUIKey::Down;
    case 45:
        return DebugUIKey::Insert;
    case 46:
        return DebugUIKey::Delete;
    default:
        return std::nullopt;
    }
}

// The GUI key each physical key's press gave, so that its release lets go of the same one after
// NumLock or the layout changed meanwhile.
std::array<std::optional<ZEPH::DebugUIKey>, SDL_NUM_SCANCODES>& keysAtDebugGui()
{
    static std::array<std::optional<ZEPH::DebugUIKey>, SDL_NUM_SCANCODES> keys;
    return keys;
}

void feedKey(ZEPH::GLES2DebugUI& ui, const SDL_KeyboardEvent& key)
{
    const Uint16 mod = key.keysym.mod;
    ui.setModifiers({(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0});
    const bool down = key.type == SDL_KEYDOWN;
    std::optional<ZEPH::DebugUIKey> guiKey = debugGuiKey(key.keysym);
    if (key.keysym.scancode >= 0 && key.keysym.scancode < SDL_NUM_SCANCODES)
    {
        std::optional<ZEPH::DebugUIKey>& held = keysAtDebugGui()[key.keysym.scancode];
        if (!down && held)
            guiKey = held;
        held = down ? guiKey : std::nullopt;
    }
    if (guiKey)
        ui.addKey(*guiKey, down);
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
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        feedKey(ui, event.key);
        break;
    case SDL_TEXTINPUT:
        ui.addText(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            ui.setDisplaySize(event.window.data1, event.window.data2);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            keysAtDebugGui().fill(std::nullopt);
            ui.releaseKeys();
        }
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
    input.keyboardWanted = [] {
        const ZEPH::GLES2DebugUI* ui = rendererDebugGui();
        return ui != nullptr && ui->wantsKeyboard();
    };
}
}
