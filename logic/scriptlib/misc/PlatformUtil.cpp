#include "logic/scriptlib/misc/PlatformUtil.h"

#include <cstdio>

namespace QUADRON
{
namespace
{
// Console bits are blue 1, green 2, red 4; terminal colour numbers are red 1, green 2, blue 4.
int terminalColor(unsigned bits)
{
    return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0);
}
}

bool PlatformUtil::copyToClipboard(const char* text, std::int32_t length)
{
    (void)text;
    (void)length;
    return false;
}

std::string PlatformUtil::colorSequence(std::uint16_t attributes)
{
    const unsigned foreground = attributes & 0x0F;
    const unsigned background = (attributes >> 4) & 0x0F;
    const int foregroundCode = ((foreground & 8) ? 90 : 30) + terminalColor(foreground);
    const int backgroundCode = ((background & 8) ? 100 : 40) + terminalColor(background);
    return "\x1b[" + std::to_string(foregroundCode) + ";" + std::to_string(backgroundCode) + "m";
}

void PlatformUtil::setConsoleTextColor(std::int32_t attributes)
{
    const std::string sequence = colorSequence(static_cast<std::uint16_t>(attributes & 0xFFFF));
    std::fputs(sequence.c_str(), stdout);
    std::fflush(stdout);
}
}
