#pragma once

struct lua_State;

namespace GameClient
{
// Script classes of engine and scene objects that scripts mostly set, each opened at its place
// in the client's list: "RenderExperimentSwitch" (Instance, its eleven switches and the render queues' flags),
// "EffectSystem" (getEffectTimeLength, setScaleTime, getScaleTime), "ImageBuffer" (an owned
// value made by "new"), "SceneNode" (no members), and the scene gizmos: "GizmoTransformBase"
// (14 names) with the kinds "GizmoTransformMove", "GizmoTransformScale", "GizmoTransformRotate",
// "GizmoTransformAlign" and "GizmoLight", which scripts create and destroy.
void openRenderExperimentSwitchScriptClass(lua_State* L);
void openEffectSystemScriptClass(lua_State* L);
void openImageBufferScriptClass(lua_State* L);
void openSceneNodeScriptClass(lua_State* L);
void openGizmoScriptClasses(lua_State* L);
void openGizmoTransformMoveScriptClass(lua_State* L);
void openGizmoTransformScaleScriptClass(lua_State* L);
void openGizmoTransformRotateScriptClass(lua_State* L);
void openGizmoTransformAlignScriptClass(lua_State* L);
void openGizmoLightScriptClass(lua_State* L);
}
