#include "logic/instance/Workspace.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void Workspace::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    Instance::registerClass();
    INSTANCE_BINDER::registerInstanceCreator<Workspace>(
        staticTypeName().str(), Instance::staticTypeName().str(), "Workspace", false, [](lua_State* L) {
            LUA_REGISTER::setLuaClassName(typeid(Workspace), "Workspace");
            const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
            LUA_REGISTER::class_def<Workspace>("Workspace", L).parent<Instance>(parent.c_str());
        });
}

QUADRON_DEFINE_INSTANCE_TYPE(Workspace, Instance, "Workspace")
}
