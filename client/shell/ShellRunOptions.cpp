/*
 * Turns the command line into the options of an unattended run, or into one refusal text. Values
 * are read through RunParam, checked one option at a time and gathered in a local record. The
 * first problem found ends the reading.
 */
#include "client/shell/ShellRunOptions.h"

#include "client/shell/RunParam.h"

#include <filesystem>
#include <system_error>

namespace Pelorin
{
ShellRunOptions g_runOptions;

namespace
{
// A run longer than this is no unattended run but a typing slip.
constexpr std::uint64_t kMaxRunFrames = 1000000000;
// A step below a millisecond would give frames no length in the game's millisecond clocks.
constexpr std::uint64_t kMaxFrameRate = 1000;

// Accepts plain digits only: "007" gives 7, while "+7", "7 " and "0" are refused. The ten-digit
// cap keeps the sum at 9999999999 or less, far from overflowing 64 bits, and both limits used here
// fit the 32-bit result. number is left alone on failure.
bool parsePositiveNumber(const std::string& text, std::uint64_t limit, std::uint32_t& number)
{
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value == 0 || value > limit)
        return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

// A bare "shot.png" has an empty parent and means the working directory; "out/shot.png" needs
// "out" to exist already.
bool isWritableFilePlace(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file(path);
    if (std::filesystem::is_directory(file, error))
        return false;
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, error);
}
}

bool readShellRunOptions(const std::vector<std::string>& arguments, ShellRunOptions& options, std::string& refusal)
{
    RunParam parameters;
    parameters.parse(arguments);
    const std::string framesText = parameters.get("--frames");
    const std::string screenshot = parameters.get("--screenshot");
    // Presence is asked apart from the text, so an option given with an empty value is refused,
    // not taken as absent.
    const bool framesGiven = parameters.has("--frames");
    const bool screenshotGiven = parameters.has("--screenshot");
    const std::string frameRateText = parameters.get("--frame-rate");

    ShellRunOptions read;
    if (framesGiven && !parsePositiveNumber(framesText, kMaxRunFrames, read.frames))
    {
        refusal = "--frames needs a positive whole number of frames (at most 1000000000), not \"" + framesText + "\"";
        return false;
    }
    if (parameters.has("--frame-rate"))
    {
        // runGameWindow fixes the clock's step only for a counted run, so a rate alone would have
        // no effect.
        if (!framesGiven)
        {
            refusal = "--frame-rate needs --frames: it sets the clock of a counted run";
            return false;
        }
        // For example, 30 becomes a step of 1000000000 / 30 = 33333333 ns, so 120 frames cover
        // just under 4 s of game time.
        if (!parsePositiveNumber(frameRateText, kMaxFrameRate, read.frameRate))
        {
            refusal = "--frame-rate needs a positive whole number of frames a second (at most 1000), not \"" +
                      frameRateText + "\"";
            return false;
        }
    }
    if (screenshotGiven)
    {
        if (screenshot.empty())
        {
            refusal = "--screenshot needs the name of the PNG file to write";
            return false;
        }
        // Without a count isLastCountedFrame is never true, and the file would never be written.
        if (!framesGiven)
        {
            refusal = "--screenshot needs --frames: the screenshot is the last frame of a counted run";
            return false;
        }
        if (!isWritableFilePlace(screenshot))
        {
            refusal = "--screenshot file \"" + screenshot + "\" is a folder or lies in a folder that does not exist";
            return false;
        }
        read.screenshotPath = screenshot;
    }
    // Copied only after every check has passed.
    options = read;
    return true;
}
}
