/*
 * Turns SDL key symbols into the virtual-key codes the game's input takes, and tells which keys
 * are left to the system. toVirtualKey looks through the small keypad list first, because those
 * keys have two codes, and then indexes a table by scancode that is built once. handleKey in
 * WndProc.cpp asks isSystemKey before it translates, and drops a key whose code is 0.
 */
#include "client/shell/VirtualKeys.h"

#include <SDL2/SDL.h>

#include <array>

namespace Pelorin
{
namespace
{
// One keypad key with its code for each NumLock state: keypad 7 gives 103 with NumLock on and 36,
// the code of Home, with it off.
struct KeypadCodes
{
    SDL_Scancode scancode;
    std::int32_t numLockOn;
    std::int32_t numLockOff;
};

// With NumLock off the digits and the point are the navigation keys printed beside them.
constexpr std::array<KeypadCodes, 11> kKeypadCodes{{
    {SDL_SCANCODE_KP_0, 96, 45},  {SDL_SCANCODE_KP_1, 97, 35},  {SDL_SCANCODE_KP_2, 98, 40},
    {SDL_SCANCODE_KP_3, 99, 34},  {SDL_SCANCODE_KP_4, 100, 37}, {SDL_SCANCODE_KP_5, 101, 12},
    {SDL_SCANCODE_KP_6, 102, 39}, {SDL_SCANCODE_KP_7, 103, 36}, {SDL_SCANCODE_KP_8, 104, 38},
    {SDL_SCANCODE_KP_9, 105, 33}, {SDL_SCANCODE_KP_PERIOD, 110, 46},
}};

std::array<std::int32_t, SDL_NUM_SCANCODES> buildKeyTable()
{
    // Zero-filled, so a scancode not assigned below translates to 0, which callers take as no
    // code.
    std::array<std::int32_t, SDL_NUM_SCANCODES> table{};
    // Relies on SDL's letter scancodes being consecutive: A + 25 is Z and gets 90.
    for (int i = 0; i < 26; ++i)
        table[SDL_SCANCODE_A + i] = 65 + i;
    // SDL numbers the digit row 1..9, then 0.
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_1 + i] = 49 + i;
    table[SDL_SCANCODE_0] = 48;
    for (int i = 0; i < 12; ++i)
        table[SDL_SCANCODE_F1 + i] = 112 + i;
    table[SDL_SCANCODE_ESCAPE] = 27;
    table[SDL_SCANCODE_RETURN] = 13;
    table[SDL_SCANCODE_KP_ENTER] = 13;
    table[SDL_SCANCODE_TAB] = 9;
    table[SDL_SCANCODE_BACKSPACE] = 8;
    table[SDL_SCANCODE_SPACE] = 32;
    table[SDL_SCANCODE_LSHIFT] = table[SDL_SCANCODE_RSHIFT] = 16;
    table[SDL_SCANCODE_LCTRL] = table[SDL_SCANCODE_RCTRL] = 17;
    table[SDL_SCANCODE_LEFT] = 37;
    table[SDL_SCANCODE_UP] = 38;
    table[SDL_SCANCODE_RIGHT] = 39;
    table[SDL_SCANCODE_DOWN] = 40;
    table[SDL_SCANCODE_INSERT] = 45;
    table[SDL_SCANCODE_DELETE] = 46;
    table[SDL_SCANCODE_HOME] = 36;
    table[SDL_SCANCODE_END] = 35;
    table[SDL_SCANCODE_PAGEUP] = 33;
    table[SDL_SCANCODE_PAGEDOWN] = 34;
    table[SDL_SCANCODE_KP_MULTIPLY] = 106;
    table[SDL_SCANCODE_KP_PLUS] = 107;
    table[SDL_SCANCODE_KP_COMMA] = 108;
    table[SDL_SCANCODE_KP_MINUS] = 109;
    table[SDL_SCANCODE_KP_DIVIDE] = 111;
    table[SDL_SCANCODE_SEMICOLON] = 186;
    table[SDL_SCANCODE_EQUALS] = 187;
    table[SDL_SCANCODE_COMMA] = 188;
    table[SDL_SCANCODE_MINUS] = 189;
    table[SDL_SCANCODE_PERIOD] = 190;
    table[SDL_SCANCODE_SLASH] = 191;
    table[SDL_SCANCODE_GRAVE] = 192;
    table[SDL_SCANCODE_LEFTBRACKET] = 219;
    table[SDL_SCANCODE_BACKSLASH] = 220;
    table[SDL_SCANCODE_RIGHTBRACKET] = 221;
    table[SDL_SCANCODE_APOSTROPHE] = 222;
    return table;
}
}

std::int32_t toVirtualKey(const SDL_Keysym& key)
{
    // Built on the first call and only read afterwards.
    static const std::array<std::int32_t, SDL_NUM_SCANCODES> table = buildKeyTable();
    // Must come before the table lookup: the table has no entry for these eleven keys and would
    // answer 0.
    for (const KeypadCodes& keypad : kKeypadCodes)
        if (keypad.scancode == key.scancode)
            return (key.mod & KMOD_NUM) != 0 ? keypad.numLockOn : keypad.numLockOff;
    // Keeps the index below inside the table.
    if (key.scancode < 0 || key.scancode >= SDL_NUM_SCANCODES)
        return 0;
    return table[key.scancode];
}

bool isSystemKey(const SDL_Keysym& key)
{
    // The Alt scancodes are tested as well because SDL clears the modifier before it reports Alt's
    // own release.
    return (key.mod & KMOD_ALT) != 0 || key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT ||
           key.scancode == SDL_SCANCODE_F10;
}
}
