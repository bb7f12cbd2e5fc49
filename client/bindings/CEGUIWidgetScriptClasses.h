#pragma once

struct lua_State;

namespace GameClient
{
// The GUI library's widgets for scripts, lent with the class of their dynamic type and checked
// live, one registration each so every class joins the client's list at its own place: the
// button family ("CEGUIButtonBase", "CEGUIPushButton", "CEGUITabButton", "CEGUIRadioButton"),
// "CEGUITooltip", "CEGUIScrollbar", "CEGUISlider", "CEGUIScrollablePane" and "CEGUIEditbox".
void openCEGUIButtonBaseScriptClass(lua_State* L);
void openCEGUIPushButtonScriptClass(lua_State* L);
void openCEGUITabButtonScriptClass(lua_State* L);
void openCEGUIRadioButtonScriptClass(lua_State* L);
void openCEGUITooltipScriptClass(lua_State* L);
void openCEGUIScrollbarScriptClass(lua_State* L);
void openCEGUISliderScriptClass(lua_State* L);
void openCEGUIScrollablePaneScriptClass(lua_State* L);
void openCEGUIEditboxScriptClass(lua_State* L);
}
