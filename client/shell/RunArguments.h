#pragma once

#include <string>
#include <vector>

namespace Pelorin
{
// The command line without the program, its arguments joined by single blanks: the text that
// the shell log shows.
std::string commandLineText(const std::vector<std::string>& arguments);

// Turns the command line and the local files into the shell's start record g_startParam:
// the simulator window size, a test account, the shell log, the options --editor, --pc (else
// -p), --root, --game and --lang, the launcher text and "gameconfig.json". arguments is the
// whole argument vector, the program first. False only for a "gameconfig.json" that is there
// but broken (the game must not start then), with the reason in failure when given.
bool parseRunArguments(const std::vector<std::string>& arguments, std::string* failure = nullptr);
}
