/*
 * Builds the script class for brushes on a Lua state, through an opener handed to AutoRunner.
 */
#include "logic/csg/bindings/CSGBrushScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"
#include "logic/csg/CSGBrush.h"

namespace QUADRON
{
void openCSGBrushScriptClass(lua_State* L) { LUA_REGISTER::class_def<CSGBrush>("CSGBrush", L); }

void registerCSGBrushScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openCSGBrushScriptClass);
}
}
