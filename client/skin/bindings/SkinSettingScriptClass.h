#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "SkinSetting": the static getDefaultFaceSkinForLua().
void openSkinSettingScriptClass(lua_State* L);
}
