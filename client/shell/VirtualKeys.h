#pragma once

#include <cstdint>

struct SDL_Keysym;

namespace Pelorin
{
// Windows virtual-key codes, the key codes the game's input speaks.
namespace VirtualKey
{
constexpr std::int32_t F1 = 112;
constexpr std::int32_t F2 = 113;
constexpr std::int32_t F3 = 114;
constexpr std::int32_t F4 = 115;
constexpr std::int32_t F6 = 117;
constexpr std::int32_t F7 = 118;
constexpr std::int32_t F9 = 120;
constexpr std::int32_t F10 = 121;
constexpr std::int32_t Numpad0 = 96;
constexpr std::int32_t Numpad8 = 104;
}

// The virtual-key code of a physical key (its scancode), the keypad following NumLock as the
// modifiers give it; 0 for a key the game has no code for.
std::int32_t toVirtualKey(const SDL_Keysym& key);
// Alt, F10 and keys pressed with Alt stay with the system, as the desktop keeps them.
bool isSystemKey(const SDL_Keysym& key);
}
