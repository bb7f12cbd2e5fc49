#pragma once

struct lua_State;

namespace GameClient
{
// More of the GUI library's widgets for scripts, lent with the class of their dynamic type and
// checked live, one registration each so every class joins the client's list at its own place:
// "CEGUIProgressBar", "CEGUIScrolledContainer", "CEGUIHorizontalLayoutContainer",
// "CEGUIVerticalLayoutContainer", "CEGUIListbox", "CEGUIThumb", "CEGUIFrameWindow",
// "CEGUIDefaultWindow", "CEGUIToggleButton" and "DragContainer" (no "CEGUI" before it).
void openCEGUIProgressBarScriptClass(lua_State* L);
void openCEGUIScrolledContainerScriptClass(lua_State* L);
void openCEGUIHorizontalLayoutContainerScriptClass(lua_State* L);
void openCEGUIVerticalLayoutContainerScriptClass(lua_State* L);
void openCEGUIListboxScriptClass(lua_State* L);
void openCEGUIThumbScriptClass(lua_State* L);
void openCEGUIFrameWindowScriptClass(lua_State* L);
void openCEGUIDefaultWindowScriptClass(lua_State* L);
void openCEGUIToggleButtonScriptClass(lua_State* L);
void openDragContainerScriptClass(lua_State* L);
}
