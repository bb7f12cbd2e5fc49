/*
 * Reads the command line into the global run options and enters WinMain only if they are accepted;
 * a refusal is printed to stderr and ends the process with its own exit code.
 */
#include "client/shell/ShellMain.h"
#include "client/shell/ShellRunOptions.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    std::string refusal;
    if (!Pelorin::readShellRunOptions(arguments, Pelorin::g_runOptions, refusal))
    {
        std::fprintf(stderr, "pelorin: %s\n", refusal.c_str());
        return Pelorin::kExitRefusedOptions;
    }
    return Pelorin::WinMain(arguments);
}
