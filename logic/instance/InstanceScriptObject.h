#pragma once

#include <functional>

struct lua_State;

namespace QUADRON
{
// Calls the script global in the world's script state under the engine's traceback handler,
// with the arguments that pushArguments pushes (it returns their number) and no results. A
// failure goes to the script exception report; the stack is left as it was. A profiler scope
// named after the function surrounds the call. Nothing happens without a world.
void callWorldScript(const char* function, const std::function<int(lua_State*)>& pushArguments);
// The same for the removal hooks in a given script state (null does nothing): a game that defines
// no such function is not listening, which is no error, as every destroyed instance would report.
void callRemovalHook(lua_State* L, const char* function, const std::function<int(lua_State*)>& pushArguments);
}
