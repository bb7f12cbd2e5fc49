#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "TdAudioEngine": TdAudioEngine.Instance() and the engine's plays, controls
// and queries under their own names.
void openTdAudioEngineScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state; once.
void registerTdAudioEngineScriptClass();
}
