#pragma once

#include "engine/memory/String.h"

#include <initializer_list>
#include <string>

namespace ZEPH
{
// The name rules that every resource lookup shares.
class ResourcePath
{
public:
    // A letter followed by ':', or a leading '/' or '\'.
    static bool hasRoot(const String& name);
    // Never joined to a base folder: hasRoot, or a leading '.'.
    static bool isAbsoluteLooking(const String& name);
    // The second path when the first is empty or the second has a root; else the two with one
    // separator between them.
    static String join(const String& first, const String& second);

    // The path as the system call takes it: in the system code page unless the C runtime runs
    // in UTF-8, its parts matched ignoring case where the exact name is missing.
    static std::string systemPath(const String& path);

    // Names that come from outside the program (scripts, lists, packages) must stay inside the
    // folder they are joined to: false for a name with a root and for one whose ".." parts climb
    // above its start. Logs the refusal with what asked for it.
    static bool isContainedName(const String& name, const char* source);
    // The same test without the log.
    static bool staysInside(const String& name);
    // The path with '/' separators and its "." and ".." parts resolved as text; ".." parts that
    // would climb above the start are kept at the front. Normalising the result gives it back.
    static String normalise(const String& path);
    // True when the path lies inside the folder (compared after normalising both); a folder that
    // normalises to nothing contains nothing.
    static bool isUnder(const String& path, const String& folder);
    // The rule for paths from scripts: a name that stays inside its folder, or a path inside one
    // of the folders (empty folders count for nothing).
    static bool isInsideAny(const String& path, std::initializer_list<String> folders);
    // True when the path, with every link of its existing part resolved (a relative one from the
    // working folder), lies inside one of the folders, resolved the same way: a folder may hold a
    // link to elsewhere. Empty folders count for nothing; a path that cannot be resolved is
    // outside.
    static bool resolvesInsideAny(const String& path, std::initializer_list<String> folders);
    // The rule for file names from outside that a file is written under: the name joined to the
    // folder when it is a name (no root, no zero byte, no climbing "..") whose resolved path stays
    // inside the folder, links followed; empty otherwise, and for an empty folder or name.
    static String fileInsideFolder(const String& folder, const String& name);
};
}
