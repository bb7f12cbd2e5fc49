#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Pelorin
{
// The options of an unattended run (a script, CI), read by RunParam's rule like the others:
// "--frames N" ends the game with "normal" after N frames, and "--screenshot FILE" writes the
// last of them, read back before it is presented, as PNG; "--frame-rate R" sets the game clock's
// step in a counted run to 1/R s (1/60 s without it), whatever the machine's speed. Message
// boxes are logged instead of shown while a frame count is given: nobody is there to close them.
struct ShellRunOptions
{
    static constexpr std::uint32_t DefaultFrameRate = 60;

    std::uint32_t frames = 0; // 0: no limit
    std::uint32_t frameRate = DefaultFrameRate;
    std::string screenshotPath;
};

// The options of this process, set before WinMain.
extern ShellRunOptions g_runOptions;

// Reads both options from the whole argument vector (the program first). False, with the
// reason in refusal and options unchanged, for a frame count or frame rate that is not a
// positive decimal number in range, a screenshot or frame rate without a frame count, or a
// screenshot file in a folder that does not exist (or that names a folder).
bool readShellRunOptions(const std::vector<std::string>& arguments, ShellRunOptions& options, std::string& refusal);
}
