#pragma once

#include "logic/scriptlib/misc/ScriptFilePath.h"

#include <string>

namespace QUADRON
{
// Whether a file-system path from a script stays inside the folders scripts may reach; a refused
// path is logged under the function's name.
inline bool isConfinedScriptPath(const ZEPH::String& path, const char* function)
{
    std::string systemPath;
    return ScriptFilePath::confine(path, function, systemPath);
}
}
