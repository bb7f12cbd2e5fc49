#pragma once

#include "engine/memory/String.h"

#include <string>

namespace QUADRON
{
// Paths that scripts hand to the misc library's file functions. Game scripts come from the
// platform, so a path must stay inside the folders the resource system lets scripts reach: a
// relative name that does not climb out, or a path under the game, root, cache or writable
// folder; with its links resolved, the path must still lie inside the working folder (for a
// relative name) or one of those folders.
class ScriptFilePath
{
public:
    // The path as the system call takes it (converted from UTF-8 to the system code page when
    // the engine does not run in UTF-8); false, with an error logged, for a refused path.
    static bool confine(const ZEPH::String& path, const char* function, std::string& systemPath);
};
}
