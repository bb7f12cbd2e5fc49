#pragma once

struct lua_State;

namespace GameClient
{
// The engine GUI's small animation tools, one registration each so every class joins the
// client's list at its own place:
// - "GUIAction" (a key-frame action, made by new) and "GUIActionKeyFrame" (a key frame, made by
//   new; filled ones come from getCurrentFrameData as copies);
// - "GUIFlyAnimateController" (flies a window from a begin to an end area, made by new on a
//   window it follows by handle, so that it does nothing once the window is gone);
// - "GUIAnimateWindow", the widget that plays an animation by id, in the widget shape.
void openGUIActionScriptClass(lua_State* L);
void openGUIActionKeyFrameScriptClass(lua_State* L);
void openGUIFlyAnimateControllerScriptClass(lua_State* L);
void openGUIAnimateWindowScriptClass(lua_State* L);
}
