#pragma once

struct lua_State;

namespace QUADRON
{
// Adds the selection operations to the script class "Scene" as static functions, each taking
// an array of nodes first. Entries that are no movable nodes are left out of the selection.
void openSceneSelectionScriptEntry(lua_State* L);
}
