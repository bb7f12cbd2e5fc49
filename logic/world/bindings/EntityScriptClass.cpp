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
        .function("GetAllPropIndex", &entityGetAllPropIndex);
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
