#include "logic/instance/PartStorage.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void PartStorage::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    Instance::registerClass();
    INSTANCE_BINDER::registerInstanceCreator<PartStorage>(
        staticTypeName().str(), Instance::staticTypeName().str(), "PartStorage", true, [](lua_State* L) {
            LUA_REGISTER::setLuaClassName(typeid(PartStorage), "PartStorage");
            const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
            LUA_REGISTER::class_def<PartStorage>("PartStorage", L).parent<Instance>(parent.c_str());
        });
}

QUADRON_DEFINE_INSTANCE_TYPE(PartStorage, Instance, "PartStorage")
}
