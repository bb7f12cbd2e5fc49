#include "engine/actor/bindings/ActorManagerScriptClass.h"

#include "engine/actor/ActorManager.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"

namespace ZEPH
{
namespace
{
ActorManager* actorManagerInstance() { return ActorManager::Instance(); }

// manager:getActorDefaultBodyPart(fileName) -> {master = bodyPart, ...}; an empty table for a
// missing name or template.
int scriptActorDefaultBodyPart(lua_State* L)
{
    const char* fileName = lua_gettop(L) >= 2 ? lua_tostring(L, 2) : nullptr;
    lua_newtable(L);
    ActorManager* actors = ActorManager::Instance();
    if (fileName == nullptr || actors == nullptr)
        return 1;
    for (const auto& [master, bodyPart] : actors->getActorDefaultBodyPart(fileName))
    {
        lua_pushstring(L, bodyPart.c_str());
        lua_setfield(L, -2, master.c_str());
    }
    return 1;
}

// manager:createMergeActor(...) -> 0: merge actors form on their own from the actors that ask.
int scriptCreateMergeActor(lua_State* L)
{
    lua_pushinteger(L, 0);
    return 1;
}
}

void openActorManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ActorManager>("ActorManager", L)
        .staticFunction<&actorManagerInstance>("Instance")
        .function("getActorDefaultBodyPart", &scriptActorDefaultBodyPart)
        .method("getMergeActorMembers", &ActorManager::getMergeActorMembers)
        .function("createMergeActor", &scriptCreateMergeActor);
}

void registerActorManagerScriptClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    LUA_REGISTER::AutoRunner::addOnce(&openActorManagerScriptClass);
}
}
