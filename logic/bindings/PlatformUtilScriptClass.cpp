/*
 * Exposes static helpers of PlatformUtil to Lua under their C++ names, with no wrapper in between,
 * so a changed signature there changes what scripts must pass.
 */
#include "logic/bindings/PlatformUtilScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/scriptlib/misc/PlatformUtil.h"

namespace QUADRON
{
void openPlatformUtilScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<PlatformUtil>("PlatformUtil", L)
        .staticFunction<&PlatformUtil::isPlatformWindows>("isPlatformWindows")
        .staticFunction<&PlatformUtil::getZephPlatform>("getZephPlatform")
        .staticFunction<&PlatformUtil::setConsoleTextColor>("setConsoleTextColor")
        .staticFunction<&PlatformUtil::copyToClipboard>("copyToClipboard");
}
}
