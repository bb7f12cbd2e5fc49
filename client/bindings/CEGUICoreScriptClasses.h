#pragma once

struct lua_State;

namespace GameClient
{
// The GUI library's core classes for scripts, one registration each so every class joins the
// client's list at its own place. Library objects are lent with the class of their dynamic type
// (windows checked live); quaternions and cached rectangles are owned copies.
// - "CEGUIQuaternion" (new(w, x, y, z), the four components as properties) and
//   "CEGUICoordConverter" (static conversions into a window's space);
// - "CEGUIEventSet" and "CEGUIPropertySet", then "CEGUIElement" (parents the two sets) and
//   "CEGUINamedElement";
// - "CEGUISystem" and "CEGUIWindowManager", the singletons; the manager's "new" gives the live
//   one and makes none;
// - "CEGUIResourceProvider", "CEGUIFont", "CEGUIImage" and "CEGUIBasicImage";
// - the event arguments "CEGUIEventArgs", "CEGUIWindowEventArgs", "CEGUINamedElementEventArgs"
//   and "CEGUIDisplayEventArgs" with their fields as properties.
void openCEGUIQuaternionScriptClass(lua_State* L);
void openCEGUICoordConverterScriptClass(lua_State* L);
void openCEGUIEventSetScriptClass(lua_State* L);
void openCEGUIPropertySetScriptClass(lua_State* L);
void openCEGUIElementScriptClass(lua_State* L);
void openCEGUINamedElementScriptClass(lua_State* L);
void openCEGUISystemScriptClass(lua_State* L);
void openCEGUIResourceProviderScriptClass(lua_State* L);
void openCEGUIImageScriptClass(lua_State* L);
void openCEGUIBasicImageScriptClass(lua_State* L);
void openCEGUIWindowManagerScriptClass(lua_State* L);
void openCEGUIEventArgsScriptClass(lua_State* L);
void openCEGUIWindowEventArgsScriptClass(lua_State* L);
void openCEGUINamedElementEventArgsScriptClass(lua_State* L);
void openCEGUIDisplayEventArgsScriptClass(lua_State* L);
void openCEGUIFontScriptClass(lua_State* L);
}
