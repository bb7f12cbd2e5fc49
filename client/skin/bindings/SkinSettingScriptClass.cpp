#include "client/skin/bindings/SkinSettingScriptClass.h"

#include "client/skin/SkinSetting.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
void openSkinSettingScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<SkinSetting>("SkinSetting", L)
        .staticFunction<&SkinSetting::getDefaultFaceSkinForLua>("getDefaultFaceSkinForLua");
}
}
