/*
 * Keeps one shared count of taken claims; take and release switch SDL's text input as it leaves or
 * returns to zero.
 */
#include "platform/window/TextInputClaim.h"

#include <SDL2/SDL.h>

#include <cstddef>

namespace Platform
{
namespace
{
std::size_t s_taken = 0;
}

void TextInputClaim::take()
{
    // A claim counts once, so one release balances repeated takes.
    if (m_bTaken)
        return;
    m_bTaken = true;
    if (s_taken++ == 0)
        apply();
}

void TextInputClaim::release()
{
    if (!m_bTaken)
        return;
    m_bTaken = false;
    if (--s_taken == 0)
        apply();
}

bool TextInputClaim::anyTaken() { return s_taken != 0; }

void TextInputClaim::apply()
{
    if (s_taken != 0)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
}
