#pragma once

struct lua_State;

namespace GameClient
{
// The GUI library's context, renderers, looks, resources and the remaining event arguments for
// scripts, one registration each so every class joins the client's list at its own place.
// - "CEGUIContext": the live context, lent (its setters act on it);
// - "CEGUIWindowRenderer" lent with the class of its dynamic type; "CEGUIWidgetLookFeel" and
//   "CEGUIElementCachedRectf" owned copies (a rectangle copy refuses a destroyed element);
// - "CEGUIScheme" (a static getter only), "CEGUIImageManager" (the singleton, with the client's
//   imageset and image-file loads) and "CEGUIDefaultResourceProvider" (its group directory,
//   confined to the folders scripts may reach);
// - "CEGUIEvent" (no members) and the event arguments "CEGUIMouseEventArgs",
//   "CEGUIElementEventArgs" and "CEGUIActivationEventArgs" with their fields as properties.
void openCEGUIContextScriptClass(lua_State* L);
void openCEGUIWindowRendererScriptClass(lua_State* L);
void openCEGUIWidgetLookFeelScriptClass(lua_State* L);
void openCEGUIElementCachedRectfScriptClass(lua_State* L);
void openCEGUISchemeScriptClass(lua_State* L);
void openCEGUIImageManagerScriptClass(lua_State* L);
void openCEGUIDefaultResourceProviderScriptClass(lua_State* L);
void openCEGUIEventScriptClass(lua_State* L);
void openCEGUIMouseEventArgsScriptClass(lua_State* L);
void openCEGUIElementEventArgsScriptClass(lua_State* L);
void openCEGUIActivationEventArgsScriptClass(lua_State* L);
}
