#include "logic/bindings/PlatformUtilScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/scriptlib/misc/PlatformUtil.h"

namespace QUADRON
{
void openPlatformUtilScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<PlatformUtil>("PlatformUtil", L)
        .staticFunction("isPlatformWindows", &PlatformUtil::isPlatformWindows)
        .staticFunction("getZephPlatform", &PlatformUtil::getZephPlatform)
        .staticFunction("setConsoleTextColor", &PlatformUtil::setConsoleTextColor)
        .staticFunction("copyToClipboard", &PlatformUtil::copyToClipboard);
}
}
