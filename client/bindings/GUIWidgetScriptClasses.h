#pragma once

struct lua_State;

namespace GameClient
{
// The engine GUI's basic widgets under their script names, each parented to the window class
// it derives from: "GUIButton", "GUICheckBox", "GUIRadioButton", "GUIStaticText",
// "GUIStaticImage", "GUIProgressBar", "GUISlider", "GUILayout", "GUICell" and "GUIMutualNonoverlappingGroup"
// (Render only, no constructor). "new" (type, name) makes a detached widget owned by its value;
// members take self and window arguments by checked handle only, so the value made by "new" is
// refused as self. The virtual members bound again run the widget's own override.
void openGUIButtonScriptClass(lua_State* L);
void openGUICheckBoxScriptClass(lua_State* L);
void openGUIRadioButtonScriptClass(lua_State* L);
void openGUIStaticTextScriptClass(lua_State* L);
void openGUIStaticImageScriptClass(lua_State* L);
void openGUIProgressBarScriptClass(lua_State* L);
void openGUISliderScriptClass(lua_State* L);
void openGUILayoutScriptClass(lua_State* L);
void openGUICellScriptClass(lua_State* L);
void openGUIMutualNonoverlappingGroupScriptClass(lua_State* L);
}
