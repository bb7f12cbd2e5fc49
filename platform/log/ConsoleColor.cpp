#include "platform/log/ConsoleColor.h"

#include <cstdio>
#include <unistd.h>

namespace Platform
{
void ConsoleColor::set(std::uint8_t attribute)
{
    static const bool isTerminal = isatty(STDOUT_FILENO) == 1;
    if (!isTerminal)
        return;
    // Attribute bits are blue 1, green 2, red 4, intensity 8; ANSI colours are red 1, green 2, blue 4.
    const int ansi = ((attribute & 4) ? 1 : 0) | ((attribute & 2) ? 2 : 0) | ((attribute & 1) ? 4 : 0);
    std::printf("\033[%d;%dm", (attribute & 8) ? 1 : 0, 30 + ansi);
}
}
