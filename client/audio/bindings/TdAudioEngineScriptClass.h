#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "TdAudioEngine": TdAudioEngine.Instance() and the engine's plays, controls
// and queries under their own names. Its one registration is its row in the client's list.
void openTdAudioEngineScriptClass(lua_State* L);
}
