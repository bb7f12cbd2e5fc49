#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
// A folder of packed logic zips with the version file "logic_version", whose text is the file
// name of the current zip. The current zip is kept; every other file of the folder is an
// outdated download and is deleted.
class LogicFolder
{
public:
    // The path of the current zip, or empty when the folder, its version file or the zip it
    // names is missing. The folder is cleaned only when the current zip exists: a version file
    // that names nothing must not cost the zips already there. A version text that is no plain
    // file name (a line break, a path separator, "..") is refused and never used as a path.
    static String selectCurrentZip(const String& folder);

    static bool isPlainFileName(const String& name);
};
}
