#pragma once

#include "engine/memory/String.h"

struct lua_State;

namespace ZEPH
{
// The script class "Root": the engine root's folders, window size and frame rates, its
// screenshot requests, its real-time shadow settings and its engine switches.
void openRootScriptClass(lua_State* L);

// What scripts may set as a screenshot file name: a name that stays inside the writable
// folder, links resolved; false, with an error logged, for any other.
bool acceptScreenShotName(const String& name, const String& writeablePath);
// What scripts may set as the game folder: a folder inside the engine's root folder (not the
// root folder itself), links resolved; false, with an error logged, for any other.
bool acceptGamePath(const String& path, const String& rootPath);
}
