#pragma once

struct lua_State;

namespace GameClient
{
// The client's own GUI-library widgets for scripts, lent with the class of their dynamic type
// and checked live, one registration each so every class joins the client's list at its own
// place: "GUIRenderEffect", "CEGUIEffectWindow", "CEGUIActorWindow", "CEGUICustomSlider" and
// "CEGUIScrollableView". Engine vectors are the tables {x, y} and {x, y, z}.
void openGUIRenderEffectScriptClass(lua_State* L);
void openCEGUIEffectWindowScriptClass(lua_State* L);
void openCEGUIActorWindowScriptClass(lua_State* L);
void openCEGUICustomSliderScriptClass(lua_State* L);
void openCEGUIScrollableViewScriptClass(lua_State* L);
}
