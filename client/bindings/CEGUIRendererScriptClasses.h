#pragma once

struct lua_State;

namespace GameClient
{
// Window renderers of the GUI library for scripts, lent with the class of their dynamic type,
// one registration each so every class joins the client's list at its own place:
// "CEGUIFalagardStatic", "CEGUIFalagardStaticImage" (its colours are the look's window
// properties), "CEGUIFalagardButton", "CEGUISliderWindowRenderer", "CEGUIFalagardSlider",
// "CEGUIFalagardProgressBar", "CEGUIEditboxWindowRenderer", "CEGUIFalagardScrollablePane" and
// the client's "CEGUICustomSliderWindowRenderer".
void openCEGUIFalagardStaticScriptClass(lua_State* L);
void openCEGUIFalagardStaticImageScriptClass(lua_State* L);
void openCEGUIFalagardButtonScriptClass(lua_State* L);
void openCEGUISliderWindowRendererScriptClass(lua_State* L);
void openCEGUIFalagardSliderScriptClass(lua_State* L);
void openCEGUIFalagardProgressBarScriptClass(lua_State* L);
void openCEGUIEditboxWindowRendererScriptClass(lua_State* L);
void openCEGUIFalagardScrollablePaneScriptClass(lua_State* L);
void openCEGUICustomSliderWindowRendererScriptClass(lua_State* L);
}
