#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes "BulletCfg" and "CurveCfg": a bullet's start record and one easing curve,
// each made by Create, freed only by Destroy, its fields read and written by name; "SetCurveCfg"
// copies a curve into a named slot of a BulletCfg.
void openBulletCfgScriptClasses(lua_State* L);
}
