#pragma once

#include <string>

namespace Bench
{
// text as one word the shell reads back unchanged: the benches' scratch paths sit under TMPDIR,
// which may hold spaces or the shell's own characters.
inline std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
}
