#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "SoundSystem": SoundSystem.Instance() and its volume and play methods.
void openSoundSystemScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state; once.
void registerSoundSystemScriptClass();
}
