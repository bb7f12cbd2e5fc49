#pragma once

struct lua_State;

namespace QUADRON
{
// "InputSystem" with the records it dispatches first, "MouseInput" and "KeyboardInput".
void openInputSystemScriptClasses(lua_State* L);
// "SingleTouch" and "TouchScreenInput", the record of a touch event and its fingers.
void openTouchInputScriptClasses(lua_State* L);
}
