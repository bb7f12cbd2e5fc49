/*
 * Exposes ActorResourceUtil::getResourcesInActor to Lua scripts as a static function, so they need
 * no object to call it.
 */
#include "engine/actor/bindings/ActorResourceUtilScriptClass.h"

#include "engine/actor/ActorResourceUtil.h"
#include "engine/script/class_def.h"

namespace ZEPH
{
void openActorResourceUtilScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ActorResourceUtil>("ActorResourceUtil", L)
        .staticFunction<&ActorResourceUtil::getResourcesInActor>("getResourcesInActor");
}
}
