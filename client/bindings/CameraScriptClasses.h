#pragma once

struct lua_State;

namespace GameClient
{
// Script classes of the engine cameras and the virtual-camera brain, each opened at its place in
// the client's list: "Camera" (the active camera, the nine moves, the projection and viewport
// settings), "CameraMain" (the main camera's shakes), "CameraManager" (the registry's lookups and
// creators), "CinemachineBrain" (the virtual cameras by name, zoom and blends) and
// "VirtualCamera" (the target ids and one setter and one switch a mutator stage).
void openCameraScriptClass(lua_State* L);
void openCameraMainScriptClass(lua_State* L);
void openCameraManagerScriptClass(lua_State* L);
void openCinemachineBrainScriptClass(lua_State* L);
void openVirtualCameraScriptClass(lua_State* L);
}
