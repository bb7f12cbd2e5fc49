#pragma once

struct lua_State;

namespace GameClient
{
// The script class "GUISystem": the engine GUI's root singleton through Instance (a new
// non-owning userdata a call, nil before the system exists). Windows cross by handle; touches
// must be lent by the engine (a touch a script made with new is refused as an argument).
// - Initialize needs a proxy at 4 that it never reads, and does nothing on a system whose
//   managers exist: a second set would replace the window manager under the first one's windows.
// - AdaptPositionEx, LogicPositinToScreenPosition, LogicRectToScreenRect and AdaptSize compute
//   into local copies of their outputs: scripts get nothing back.
// - The callback getters hand out opaque values; the setters take nil or a value a getter gave,
//   never a Lua function or an address a script chose.
// - CreateWorldWindow and BindWorldWindow are one operation.
void openGUISystemScriptClass(lua_State* L);
}
