#pragma once

#include <cstdint>
#include <string>

namespace QUADRON
{
// Script class "PlatformUtil": the platform the game scripts know, the clipboard and the
// console's text colour.
class PlatformUtil
{
public:
    // The game scripts know one desktop platform, the one they were first written for.
    static bool isPlatformWindows() { return true; }
    static std::int32_t getZephPlatform() { return 1; }

    // Puts the first length bytes of text on the clipboard as plain text, never more than the
    // text holds (nothing for a null text or a length below 1); false when there is no clipboard
    // to open, or for more than it takes (logged). The clipboard belongs to the window's video
    // system, so until it runs the answer is false.
    static bool copyToClipboard(const char* text, std::int32_t length);
    // The text that copyToClipboard puts there.
    static std::string clipboardText(const char* text, std::int32_t length);

    // Colours what follows on standard output by console attribute bits (bits 0-3 the
    // foreground blue, green, red and intensity, bits 4-7 the same for the background).
    static void setConsoleTextColor(std::int32_t attributes);

    // The terminal sequence that selects those colours.
    static std::string colorSequence(std::uint16_t attributes);
};
}
