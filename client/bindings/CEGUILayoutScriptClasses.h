#pragma once

struct lua_State;

namespace GameClient
{
// The GUI library's layout containers and four of its window renderers for scripts, lent with
// the class of their dynamic type, one registration each so every class joins the client's list
// at its own place: "CEGUILayoutContainer", "CEGUIGridLayoutContainer" (cells outside the grid
// give nil and change nothing), "CEGUIGridView", "CEGUIScrollablePaneWindowRenderer",
// "CEGUIFalagardStaticText", "CEGUIFalagardEditbox" and "CEGUIFalagardCustomSlider".
void openCEGUILayoutContainerScriptClass(lua_State* L);
void openCEGUIGridLayoutContainerScriptClass(lua_State* L);
void openCEGUIGridViewScriptClass(lua_State* L);
void openCEGUIScrollablePaneWindowRendererScriptClass(lua_State* L);
void openCEGUIFalagardStaticTextScriptClass(lua_State* L);
void openCEGUIFalagardEditboxScriptClass(lua_State* L);
void openCEGUIFalagardCustomSliderScriptClass(lua_State* L);
}
