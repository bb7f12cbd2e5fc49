#pragma once

struct lua_State;

namespace GameClient
{
// The engine GUI's services that scripts reach beside its windows, one registration each so
// every class joins the client's list at its own place:
// - "GUIAnimate" (made by new, or lent by GUIAnimatMgr) and "GUIAnimatMgr" (the singleton of
//   the key-frame image animations);
// - "GUIAnimateController" (a window's entrance tween, made by new for a window);
// - "ElemInfo" (a bubble container's element record, made by new) and "EventArgs" (the base of
//   the GUI event arguments, made by new);
// - "GUIRenderTargetManager" (the singleton of the GUI's render targets) and "GUIRenderText"
//   (a stand-alone text renderer, made by new).
// The classes that no native base stands behind write the parent link "ObjectAlloc" only, so
// nothing is inherited through it.
void openGUIAnimateScriptClass(lua_State* L);
void openGUIAnimateControllerScriptClass(lua_State* L);
void openGUIAnimatMgrScriptClass(lua_State* L);
void openElemInfoScriptClass(lua_State* L);
void openEventArgsScriptClass(lua_State* L);
void openGUIRenderTargetManagerScriptClass(lua_State* L);
void openGUIRenderTextScriptClass(lua_State* L);

// Writes the name-only parent link "__parent0" = "ObjectAlloc" of the class table of that
// global: no script class of that name exists, and the native class need not derive from the
// allocator base.
void linkObjectAllocParent(lua_State* L, const char* luaClassName);
}
