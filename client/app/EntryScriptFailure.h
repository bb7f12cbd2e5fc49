#pragma once

#include "engine/memory/String.h"

struct lua_State;

namespace GameClient
{
// The world's entry script as the world runs it: the resource root, the client's script root
// and the entry name ("main.lua" when it is empty).
ZEPH::String entryScriptPath(const ZEPH::String& entryScript);

// Why the entry script at path did not run, for the message that ends the start: Lua's own
// text ("<file>:<line>: <reason>") when the file does not compile; otherwise that it is missing
// or stopped while running (the engine logged that error, with its line, as it happened). The
// chunk is compiled again on L and not run; the stack is left as it was.
ZEPH::String describeEntryScriptFailure(lua_State* L, const ZEPH::String& path);
}
