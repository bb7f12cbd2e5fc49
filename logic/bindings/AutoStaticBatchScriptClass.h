#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "AutoStaticBatch": scripts name the editor parts, which are batched apart from
// the other shapes and left out of the saved batches.
void openAutoStaticBatchScriptClass(lua_State* L);
}
