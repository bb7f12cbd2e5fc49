#pragma once

#include "engine/guiwindow/GUIWindowType.h"

namespace ZEPH
{
class GUIWindow;
struct Rect;
}

struct lua_State;

namespace GameClient
{
// The script class "GUIWindow": the engine GUI's window base, reached by handle. Every method
// checks its window at index 1 (and window arguments at their own index) before the native
// call; virtual operations run the widget's own version.
void openGUIWindowScriptClass(lua_State* L);

// The window type given at idx to a window constructor: the type a GUIWindowType proxy holds,
// the value copy GetType returns or a non-owning proxy alike. Anything else raises "type does
// not match. stack index %d", so no other object is read as a type.
ZEPH::GUIWindowType readGUIWindowType(lua_State* L, int idx);

// A rectangle argument: the array {left, top, right, bottom}, a missing element 0; a value Lua
// cannot index raises Lua's indexing error.
ZEPH::Rect readRectArray(lua_State* L, int idx);

// A window argument that may be nil (null); any other value goes through the handle check.
ZEPH::GUIWindow* optionalWindow(lua_State* L, int idx);

// Update and UpdateSelf as a script calls them, for every class that lists them: the step walks
// the tree as the frame's own steps do, so windows its handlers destroy and clean away are freed
// when it ends, not under the windows it still walks.
int walkingUpdate(lua_State* L);
int walkingUpdateSelf(lua_State* L);
}
