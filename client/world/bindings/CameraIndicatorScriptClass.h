#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "CameraIndicator": the static "Instance" (nil while there is none), the
// mouse methods, "setShowOrNot" and "isRotateOver".
void openCameraIndicatorScriptClass(lua_State* L);
// Adds it to every Lua state made from now on; once a process.
void registerCameraIndicatorScriptClass();
}
