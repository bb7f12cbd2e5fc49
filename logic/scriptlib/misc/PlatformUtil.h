#pragma once

#include <cstdint>
#include <string>

namespace QUADRON
{
// Script class "PlatformUtil": the clipboard and the console's text colour.
class PlatformUtil
{
public:
    // Puts at most length bytes of text on the clipboard as plain text; false when there is no
    // clipboard to open. The clipboard belongs to the window, so until one exists the answer is
    // false.
    static bool copyToClipboard(const char* text, std::int32_t length);

    // Colours what follows on standard output by console attribute bits (bits 0-3 the
    // foreground blue, green, red and intensity, bits 4-7 the same for the background).
    static void setConsoleTextColor(std::int32_t attributes);

    // The terminal sequence that selects those colours.
    static std::string colorSequence(std::uint16_t attributes);
};
}
