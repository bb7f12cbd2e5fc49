#pragma once

#include <string>

namespace Pelorin
{
// Reads the frame that is drawn but not yet presented back from the renderer, at the game's
// window size, and writes it to path as an upright RGBA PNG. False, with an error logged, when
// there is no renderer or window, or the read-back or the file fails.
bool writeScreenshotPng(const std::string& path);
}
