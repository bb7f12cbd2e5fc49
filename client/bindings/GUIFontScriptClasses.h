#pragma once

struct lua_State;

namespace GameClient
{
// The engine GUI's text and image services that scripts measure, look up and make, one
// registration each so every class joins the client's list at its own place:
// - "GUIFont" (a manager's font, lent), "GUIPixmapFont" (made by new from a name and a mapping
//   file) and "GUIFontGlyph" (a glyph, lent, or made by new from an advance and a lent image);
// - "GUIFontManager", "GUIImagesetManager" and "GUIHyperlinkManager", the singletons (Instance);
// - "GUIImageset" (a manager's imageset, lent, or made by new from a name and a load type).
// Code units are cut to 16 bits. Maps handed out are copies the script owns.
void openGUIFontScriptClass(lua_State* L);
void openGUIPixmapFontScriptClass(lua_State* L);
void openGUIFontGlyphScriptClass(lua_State* L);
void openGUIFontManagerScriptClass(lua_State* L);
void openGUIImagesetManagerScriptClass(lua_State* L);
void openGUIHyperlinkManagerScriptClass(lua_State* L);
void openGUIImagesetScriptClass(lua_State* L);
}
