/*
 * Registers an instance class that adds no behaviour of its own, entering it once under Instance
 * and defining its type identity through the shared macro.
 */
#include "logic/instance/PartStorage.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void PartStorage::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<PartStorage, Instance>("PartStorage", true, [](lua_State* L) {
        LUA_REGISTER::setLuaClassName(typeid(PartStorage), "PartStorage");
        // The parent is named as scripts know it, through ClassDB.
        const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
        LUA_REGISTER::class_def<PartStorage>("PartStorage", L).parent<Instance>(parent.c_str());
    });
}

QUADRON_DEFINE_INSTANCE_TYPE(PartStorage, Instance, "PartStorage")
}
