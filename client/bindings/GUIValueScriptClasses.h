#pragma once

#include "engine/gui/GUIEvent.h"

struct lua_State;

namespace GameClient
{
// "CoordConverter": sixteen static functions between screen pixels and a window's own
// coordinates, the window (by checked handle) first. The forms without suffix and with 2 take a
// non-owning unified point or rectangle object, 1 a {x, y} table, 3 an array {left, top, right,
// bottom}, X and Y a unified array {scale, offset}, X1 and Y1 a number; rectangles come back as
// plain arrays.
void openCoordConverterScriptClass(lua_State* L);
// "WindowEventArgs" (parent "EventArgs"), and "MouseEventArgs", "TouchEventArgs" and
// "EditInputArgs" (parent "WindowEventArgs"): "new" (window) makes arguments naming the window,
// every other field empty.
void openWindowEventArgsScriptClass(lua_State* L);
void openMouseEventArgsScriptClass(lua_State* L);
void openTouchEventArgsScriptClass(lua_State* L);
void openEditInputArgsScriptClass(lua_State* L);
// "BoundSlot": a script's hold on one event subscription. Its values share the subscription's
// counted connection, so a value collected never ends the subscription (the event keeps its
// own share); "disconnect" through any of them ends it for all. "new" (slot) copies the hold.
void openBoundSlotScriptClass(lua_State* L);
// Pushes a "BoundSlot" value holding a share of the connection; nil for an empty one.
void pushBoundSlot(lua_State* L, ZEPH::GUIEvent::Connection connection);
// "FontBuffer" and "WIN32INPUTBOX_PARAM": default records made by "new" (), passed on whole.
void openFontBufferScriptClass(lua_State* L);
void openInputBoxParamScriptClass(lua_State* L);
}
