#pragma once

struct lua_State;

namespace GameClient
{
// Script classes of engine and scene objects that scripts mostly set, each opened at its place
// in the client's list: "RenderExperimentSwitch" (Instance, its eleven switches and the render queues' flags),
// "EffectSystem" (getEffectTimeLength, setScaleTime, getScaleTime), and "GizmoTransformBase" (setPosition, setVisible,
// setRotationXYZ).
void openRenderExperimentSwitchScriptClass(lua_State* L);
void openEffectSystemScriptClass(lua_State* L);
void openGizmoScriptClasses(lua_State* L);
}
