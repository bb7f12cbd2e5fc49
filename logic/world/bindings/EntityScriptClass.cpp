#include "logic/world/bindings/EntityScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/world/Entity.h"
#include "logic/world/bindings/EntityConfigScriptFunctions.h"

namespace QUADRON
{
namespace
{
void openEntityScriptClass(lua_State* L)
{
    const ZEPH::String parent = ClassDB::getScriptName(Object::staticTypeName().str());
    LUA_REGISTER::class_def<Entity>("Entity", L)
        .parent<Object>(parent.c_str())
        .function("GetAllCfg", &entityGetAllCfg)
        .function("GetAllProp", &entityGetAllProp)
        .function("GetAllPropType", &entityGetAllPropType)
        .function("GetAllPropIndex", &entityGetAllPropIndex)
        .method("generateNavigateToPos", &Entity::generateNavigateToPos)
        .method("resetNavigate", &Entity::resetNavigate)
        .method("checkNavigateHasPath", &Entity::checkNavigateHasPath)
        .method("getCurNavigatePos", &Entity::getCurNavigatePos)
        .method("incrementNavigate", &Entity::incrementNavigate)
        .method("getCurrentPathLength", &Entity::getCurrentPathLength)
        .method("getPathPointPos", &Entity::getPathPointPos)
        .method("addCanMoveToBlock", &Entity::addCanMoveToBlock)
        .method("removeCanMoveToBlock", &Entity::removeCanMoveToBlock)
        .method("addCannotMoveToBlock", &Entity::addCannotMoveToBlock)
        .method("removeCannotMoveToBlock", &Entity::removeCannotMoveToBlock);
}
}

void registerEntityScriptClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    Object::registerLuaClass();
    INSTANCE_BINDER::registerInstanceCreator<Entity>(Entity::staticTypeName().str(), Object::staticTypeName().str(),
                                                     "Entity", false, &openEntityScriptClass);
}
}
