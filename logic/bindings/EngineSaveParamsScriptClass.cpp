/*
 * Binds EngineSaveParams to a Lua state under its own C++ name, its three data members becoming
 * fields that scripts access directly.
 */
#include "logic/bindings/EngineSaveParamsScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/voxel/EngineSaveParams.h"

namespace QUADRON
{
void openEngineSaveParamsScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<EngineSaveParams>("EngineSaveParams", L)
        .variable<&EngineSaveParams::instanceID>("instanceID")
        .variable<&EngineSaveParams::key>("key")
        .variable<&EngineSaveParams::value>("value");
}
}
