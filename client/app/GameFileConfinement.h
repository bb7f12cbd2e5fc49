#pragma once

#include "engine/memory/String.h"

#include <initializer_list>

namespace GameClient
{
// The file operations that scripts reach through the application object (copy, delete,
// rename, download target, upload source) take only paths inside the folders given. A path
// passes the resource system's rule for paths from scripts (no climbing out with "..", no
// root outside the folders), and then, with its links resolved and relative to the working
// folder, must lie inside one of the folders: a folder may hold a link to elsewhere.
class GameFileConfinement
{
public:
    // False, with an error logged under the function's name, for a refused path.
    static bool isAllowed(const ZEPH::String& path, std::initializer_list<ZEPH::String> folders,
                          const char* function);
};
}
