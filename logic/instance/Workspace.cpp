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

const ZEPH::StringName& Workspace::staticTypeName()
{
    static const ZEPH::StringName s_name("Workspace");
    return s_name;
}

const Instance::TypeKeys& Workspace::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Instance::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& Workspace::getTypeName() const { return staticTypeName(); }

bool Workspace::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool Workspace::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || Instance::isA(className);
}
}
