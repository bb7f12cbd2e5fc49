/*
 * Registers the property access that instances offer to scripts and the value type of their group
 * memberships. Reads such as getProperty bind straight to PropertySet methods, while setProperty
 * is a function working on the Lua state that gets its object through readInstance.
 */
#include "logic/bindings/InstanceBaseScriptClasses.h"

#include "engine/script/class_def.h"
#include "logic/classdb/PropertySet.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstancePropertyScript.h"

namespace QUADRON
{
namespace
{
// Every property set a script reaches is an instance.
Instance* readInstance(lua_State* L)
{
    // The cast is checked at run time: a PropertySet that is no Instance would give null, not a
    // wrongly typed pointer.
    return dynamic_cast<Instance*>(LUA_REGISTER::readSelf<PropertySet>(L));
}
}

void openPropertySetScriptClass(lua_State* L)
{
    // Comes before class_def, so the native type already has its script name when the class is
    // registered.
    LUA_REGISTER::setLuaClassName(typeid(PropertySet), "PropertySet");
    LUA_REGISTER::class_def<PropertySet>("PropertySet", L)
        .function("setProperty", &setPropertyFromScript<&readInstance>)
        .method("getProperty", &PropertySet::getProperty)
        .method("hasProperty", &PropertySet::hasProperty)
        .method("isPropertyDirty", &PropertySet::isPropertyDirty)
        .method("getPropertyDataTypeString", &PropertySet::getPropertyDataTypeString)
        .method("getAllPropertiesAsTable", &PropertySet::getAllPropertiesAsTable);
}

void openInstanceGroupInfoScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<Instance::GroupInfo>("InstanceGroupInfo", L)
        .variable<&Instance::GroupInfo::name>("name")
        .variable<&Instance::GroupInfo::persistent>("persistent");
}
}
