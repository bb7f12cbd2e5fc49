#include "logic/bindings/UUIDScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/scriptlib/misc/UUID.h"

namespace QUADRON
{
void openUUIDScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<UUID>("UUID", L)
        .staticFunction<&UUID::randomUUID>("randomUUID")
        .method("toString", &UUID::toString);
}
}
