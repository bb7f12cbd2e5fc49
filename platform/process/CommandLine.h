#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// Splits one parameter text into the separate arguments that a started program receives, by the
// rules Windows programs apply to their command line, so that scripts written for it pass the
// same arguments here. Nothing is ever handed to a shell.
class CommandLine
{
public:
    // Blanks and tabs separate arguments; double quotes group blanks into one argument; 2n
    // backslashes before a quote give n backslashes and the quote toggles grouping, 2n + 1 give
    // n backslashes and a literal quote; other backslashes stay as written.
    static std::vector<std::string> split(std::string_view parameters);
};
}
