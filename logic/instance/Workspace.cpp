/*
 * Registers Workspace as a class derived from Instance, and gives Lua a class of the same name.
 */
#include "logic/instance/Workspace.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void Workspace::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<Workspace, Instance>("Workspace", false, [](lua_State* L) {
        LUA_REGISTER::setLuaClassName(typeid(Workspace), "Workspace");
        // The parent is named by its registered script name, which is looked up when this callback
        // runs.
        const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
        LUA_REGISTER::class_def<Workspace>("Workspace", L).parent<Instance>(parent.c_str());
    });
}

QUADRON_DEFINE_INSTANCE_TYPE(Workspace, Instance, "Workspace")
}
