/*
 * Puts script text on the clipboard and turns console colour attributes into terminal escape
 * sequences. The functions keep no state of their own: copyToClipboard trims its input through
 * clipboardText, and setConsoleTextColor prints what colorSequence builds.
 */
#include "logic/scriptlib/misc/PlatformUtil.h"

#include "engine/log/Log.h"
#include "platform/window/Desktop.h"

#include <cstdio>
#include <cstring>

namespace QUADRON
{
namespace
{
// Console bits are blue 1, green 2, red 4; terminal colour numbers are red 1, green 2, blue 4.
int terminalColor(unsigned bits)
{
    // Swaps red and blue: 6 (red and green) gives 3, and 1 (blue) gives 4. The intensity bit is
    // left to the caller.
    return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0);
}
}

std::string PlatformUtil::clipboardText(const char* text, std::int32_t length)
{
    if (text == nullptr || length <= 0)
        return std::string();
    // A length past the text's end would read beyond it.
    return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
}

bool PlatformUtil::copyToClipboard(const char* text, std::int32_t length)
{
    const std::string copied = clipboardText(text, length);
    // Measured on the trimmed text, so a short text passed with a huge length is still accepted.
    if (copied.size() > Platform::Desktop::ClipboardTextLimit)
    {
        ZEPH_LOG_ERROR("PlatformUtil.copyToClipboard: %zu bytes refused, the clipboard takes at most %zu",
                       copied.size(), Platform::Desktop::ClipboardTextLimit);
        return false;
    }
    return Platform::Desktop::setClipboardText(copied);
}

std::string PlatformUtil::colorSequence(std::uint16_t attributes)
{
    const unsigned foreground = attributes & 0x0F;
    const unsigned background = (attributes >> 4) & 0x0F;
    // Intensity picks the bright range: 0x1E has foreground 14, giving 90 + 3 = 93, and background
    // 1, giving 40 + 4 = 44.
    const int foregroundCode = ((foreground & 8) ? 90 : 30) + terminalColor(foreground);
    const int backgroundCode = ((background & 8) ? 100 : 40) + terminalColor(background);
    return "\x1b[" + std::to_string(foregroundCode) + ";" + std::to_string(backgroundCode) + "m";
}

void PlatformUtil::setConsoleTextColor(std::int32_t attributes)
{
    const std::string sequence = colorSequence(static_cast<std::uint16_t>(attributes & 0xFFFF));
    std::fputs(sequence.c_str(), stdout);
    // The sequence has no line end, so a buffered stdout could hold it back.
    std::fflush(stdout);
}
}
