#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "GameSettings": the settings' script fields, the methods of their plain
// values, view modes, mouse drags and quality levels, and the render and lighting methods that
// forward to the engine (GameSettingsRenderForwarders.h). Scripts reach the one object as
// "gameSettings" of the client. registerGameSettingsScriptClass adds its entry to the script
// classes once; the entry builds the class on a state.
void registerGameSettingsScriptClass();
void openGameSettingsScriptClass(lua_State* L);
}
