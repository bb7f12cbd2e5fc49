#include "logic/instance/InstanceScriptClass.h"

#include "logic/classdb/InstanceCreators.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceLuaValues.h"
#include "logic/instance/Scene.h"
#include "logic/instance/ScriptMadeInstance.h"

namespace QUADRON
{
namespace
{
// One registration entry: stores the closure that push makes under name in the class table.
template <typename Push>
void addEntry(const char* name, Push push)
{
    LUA_REGISTER::AutoRunner::add([name, push](lua_State* L) {
        lua_getglobal(L, "Instance");
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, name);
            push(L);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    });
}

template <typename Method>
void method(const char* name, Method function)
{
    addEntry(name, [function](lua_State* L) { LUA_REGISTER::pushMethod<Instance>(L, function); });
}

template <typename R, typename... Ps>
void staticFunction(const char* name, R (*function)(Ps...))
{
    addEntry(name, [function](lua_State* L) { LUA_REGISTER::pushStaticFunction(L, function); });
}

// setParent takes an instance or nil: nil (or no argument) detaches, as setParent(nullptr)
// does. The bound-call conversion knows no null object, so this one reads its own arguments.
int setParentFromScript(lua_State* L)
{
    Instance* self = LUA_REGISTER::readSelf<Instance>(L);
    Instance* parent = lua_isnoneornil(L, 2) ? nullptr : LUA_REGISTER::ObjectConversion<Instance>::read(L, 2);
    self->setParent(parent);
    return 0;
}

// Create, clone, setName and setAttribute as scripts call them: what they make or store is charged
// to the script's state until the instance is deleted, refused with Lua's "not enough memory"
// before anything is made past the limit.
using LUA_REGISTER::NativeCharge;

std::size_t chargeOfClass(const Instance& instance)
{
    return INSTANCE_BINDER::scriptChargeBytes(instance.getScriptName());
}

Instance::InstanceList treeOf(Instance* root)
{
    Instance::InstanceList tree = root->getDescendants();
    tree.push_back(root);
    return tree;
}

int createFromScript(lua_State* L)
{
    const auto scriptName = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 1);
    return pushScriptMadeInstance(L, scriptName, [&scriptName] { return Instance::createInstance(scriptName); });
}

int cloneFromScript(lua_State* L)
{
    Instance* source = LUA_REGISTER::readSelf<Instance>(L);
    // Each copy keeps its source's name and custom values (the attributes stay behind).
    std::size_t bytes = 0;
    for (const Instance* member : treeOf(source))
        bytes += chargeOfClass(*member) + member->scriptTextBytes();
    NativeCharge charge = NativeCharge::take(L, bytes, NativeCharge::EndedBy::Owner);
    Instance* copy = source->clone();
    // A member whose class has no creator is left out: its part of the charge goes unused.
    if (copy != nullptr)
        for (Instance* member : treeOf(copy))
        {
            member->chargeToScript(charge.split(chargeOfClass(*member)));
            member->chargeTextsToScript(charge.split(member->scriptTextBytes()));
        }
    pushToScriptThatMadeIt(L, copy);
    return 1;
}

// An id another live instance holds is refused, false to the script, as a server's record is:
// taking it would move every lookup of that id to this instance.
int setInstanceIDFromScript(lua_State* L)
{
    Instance* self = LUA_REGISTER::readSelf<Instance>(L);
    const auto id = LUA_REGISTER::LuaValue<std::int64_t>::read(L, 2);
    const bool taken = !self->refusesIdHeldByAnother(id, "setInstanceID");
    if (taken)
        self->setInstanceID(id);
    lua_pushboolean(L, taken);
    return 1;
}

int setNameFromScript(lua_State* L)
{
    Instance* self = LUA_REGISTER::readSelf<Instance>(L);
    if (!self->setNameFromScript(L, LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2)))
        NativeCharge::raiseNotEnoughMemory(L);
    return 0;
}

int setAttributeFromScript(lua_State* L)
{
    Instance* self = LUA_REGISTER::readSelf<Instance>(L);
    const auto name = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
    const auto text = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 3);
    if (!self->setAttributeFromScript(L, name, text))
        NativeCharge::raiseNotEnoughMemory(L);
    return 0;
}
}

void openInstanceScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Instance), "Instance");
    // The first parent link is the one the member lookup starts from.
    LUA_REGISTER::class_def<Instance>("Instance", L)
        .parent<PropertySet>("PropertySet")
        .property("TypeName", &Instance::getTypeNameText);
}

void addInstanceScriptEntries()
{
    staticFunction("getInstanceClasses", &Instance::getInstanceClasses);
    method("getTypeName", &Instance::getTypeNameText);
    method("getScriptName", &Instance::getScriptName);
    addEntry("Create", [](lua_State* L) { lua_pushcfunction(L, &createFromScript); });
    method("subscribeSceneEvent", &Instance::subscribeSceneEvent);
    method("unsubscribeSceneEvent", &Instance::unsubscribeSceneEvent);
    addEntry("setName", [](lua_State* L) { lua_pushcfunction(L, &setNameFromScript); });
    method("getName", &Instance::getName);
    method("getParent", &Instance::getParent);
    method("getChildrenCount", &Instance::getChildrenCount);
    method("getChildAt", &Instance::getChildAt);
    method("getScene", &Instance::getScene);
    addEntry("setParent", [](lua_State* L) { lua_pushcfunction(L, &setParentFromScript); });
    method("addChild", &Instance::addChild);
    addEntry("clone", [](lua_State* L) { lua_pushcfunction(L, &cloneFromScript); });
    method("removeChild", &Instance::removeChild);
    method("removeAllChildren", &Instance::removeAllChildren);
    method("getAllChildrenAsTable", &Instance::getAllChildrenAsTable);
    method("addToGroup", &Instance::addToGroup);
    method("removeFromGroup", &Instance::removeFromGroup);
    method("isInGroup", &Instance::isInGroup);
    method("getGroupsInfo", &Instance::getGroupsInfo);
    method("getGroupsName", &Instance::getGroupsName);
    method("getRemoved", &Instance::getRemoved);
    method("getPersistentGroupCount", &Instance::getPersistentGroupCount);
    method("destroy", &Instance::destroy);
    method("getAllChild", &Instance::getAllChild);
    method("delAllChild", &Instance::delAllChild);
    method("getDescendants", &Instance::getDescendants);
    method("getInstanceID", &Instance::getInstanceID);
    addEntry("setInstanceID", [](lua_State* L) { lua_pushcfunction(L, &setInstanceIDFromScript); });
    method("getRuntimeID", &Instance::getRuntimeID);
    method("setArchivable", &Instance::setArchivable);
    method("getArchivable", &Instance::getArchivable);
    method("findFirstAncestor", &Instance::findFirstAncestor);
    method("findFirstAncestorOfClass", &Instance::findFirstAncestorOfClass);
    method("findFirstAncestorWhichIsA", &Instance::findFirstAncestorWhichIsA);
    method("findFirstChild", &Instance::findFirstChild);
    method("findFirstChildOfClass", &Instance::findFirstChildOfClass);
    method("findFirstChildWhichIsA", &Instance::findFirstChildWhichIsA);
    method("getAttribute", &Instance::getAttribute);
    addEntry("setAttribute", [](lua_State* L) { lua_pushcfunction(L, &setAttributeFromScript); });
    method("collectAttributes", &Instance::collectAttributes);
    method("getFullName", &Instance::getFullName);
    method("isA", &Instance::isA);
    method("isAncestorOf", &Instance::isAncestorOf);
    method("isDescendantOf", &Instance::isDescendantOf);
    method("setPropertyByLuaTable", &Instance::setPropertyByLuaTable);
    method("setCustomPropertyByLuaTable", &Instance::setCustomPropertyByLuaTable);
    staticFunction("getByInstanceId", &Instance::getByInstanceId);
    staticFunction("getByRuntimeId", &Instance::getByRuntimeId);
    staticFunction("allocateId", static_cast<std::int64_t (*)()>(&Instance::allocateId));
}
}
