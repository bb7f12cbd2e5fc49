#include "logic/bindings/WorldConfigScriptClass.h"

#include "engine/config/WorldConfig.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
// Scripts get no answer from "Print"; only its log line.
void printWorldSetting(const ZEPH::String& name) { ZEPH::WorldConfig::Print(name); }
}

void openWorldConfigScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ZEPH::WorldConfig>("WorldConfig", L)
        .staticFunction<&ZEPH::WorldConfig::Load>("Load")
        .staticFunction<&printWorldSetting>("Print");
}
}
