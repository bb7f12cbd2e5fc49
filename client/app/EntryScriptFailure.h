#pragma once

#include "engine/memory/String.h"

namespace GameClient
{
// Why the entry script at path did not run, for the message that ends the start, from the
// error the engine logged when it ran the file (empty: the file was not found; compileError: it
// did not compile). Lua's "<file>:<line>: <reason>" with the whole path, the traceback left out;
// an error that names no place in the file (one raised in a module it requires) keeps its own
// and follows the path.
ZEPH::String describeEntryScriptFailure(const ZEPH::String& path, bool compileError, const ZEPH::String& error);
}
