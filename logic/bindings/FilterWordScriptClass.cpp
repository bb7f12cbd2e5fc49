/*
 * Gives a Lua state the class FilterWord, both of whose entries are registered as static functions
 * of the C++ class.
 */
#include "logic/bindings/FilterWordScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/wordfilter/FilterWord.h"

namespace QUADRON
{
void openFilterWordScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<FilterWord>("FilterWord", L)
        .staticFunction<&FilterWord::loadSetting>("loadSetting")
        .staticFunction<&FilterWord::unloadSetting>("unloadSetting");
}
}
