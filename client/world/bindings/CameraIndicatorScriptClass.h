#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "CameraIndicator": the static "Instance" (nil while there is none), the
// mouse methods and "isRotateOver" answering 1 or 0, and "setShowOrNot".
void openCameraIndicatorScriptClass(lua_State* L);
// Adds it to every Lua state made from now on; once a process.
void registerCameraIndicatorScriptClass();
}
