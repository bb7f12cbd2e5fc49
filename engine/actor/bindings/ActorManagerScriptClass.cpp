/*
 * Makes ActorManager usable from Lua scripts. registerActorManagerScriptClass hands the opener to
 * AutoRunner, and the opener describes the class to the Lua state it receives. createMergeActor is
 * a free function taking the manager first, so it is bound through a call wrapper instead of as a
 * member.
 */
#include "engine/actor/bindings/ActorManagerScriptClass.h"

#include "engine/actor/ActorManager.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"

namespace ZEPH
{
namespace
{
ActorManager* actorManagerInstance() { return ActorManager::Instance(); }

// manager:createMergeActor(templateName, id) -> 0: merge actors form on their own from the actors
// that ask.
std::int32_t createMergeActor(ActorManager*, const String&, std::int32_t) { return 0; }
}

void openActorManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ActorManager>("ActorManager", L)
        .staticFunction<&actorManagerInstance>("Instance")
        .method("getActorDefaultBodyPart", &ActorManager::getActorDefaultBodyPart)
        .method("GetStaticMaterial_Part", &ActorManager::GetStaticMaterial_Part)
        .function("createMergeActor", &LUA_REGISTER::CallDetail::FunctionCall<&createMergeActor>::call)
        .method("getMergeActorMembers", &ActorManager::getMergeActorMembers);
}

void registerActorManagerScriptClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before addOnce, so repeated calls return early and the opener is handed over once.
    s_registered = true;
    LUA_REGISTER::AutoRunner::addOnce(&openActorManagerScriptClass);
}
}
