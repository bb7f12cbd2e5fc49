/*
 * Makes instances by script name through registered creators, copies whole subtrees, and writes
 * instances out as script tables. clone calls createInstance for each member first, then fills and
 * attaches the copies in a second pass driven by the map it built. Both table writers share
 * tableEntry and appendEntry. A class needs a registered creator beforehand; without one
 * createInstance logs an error and returns null.
 */
#include "engine/log/Log.h"
#include "engine/script/TableVisitor.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceCreators.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/Instance.h"

#include <lua.hpp>

#include <deque>

namespace QUADRON
{
namespace
{
// A new table {class = the script name, properties = the modified listed properties}.
LUA_REGISTER::TableVisitor tableEntry(lua_State* L, Instance* instance)
{
    const LUA_REGISTER::TableVisitor entry = LUA_REGISTER::TableVisitor::newTable(L);
    const LUA_REGISTER::TableVisitor properties = LUA_REGISTER::TableVisitor::newTable(L);
    const ZEPH::String scriptName = instance->getScriptName();
    entry.push(L);
    lua_pushlstring(L, scriptName.data(), scriptName.size());
    lua_setfield(L, -2, "class");
    properties.push(L);
    lua_setfield(L, -2, "properties");
    // Only entry's table is left to pop: each lua_setfield has already taken its value off the
    // stack.
    lua_pop(L, 1);
    // Filled after it was linked into entry: tables are references, so the later writes show there
    // too.
    instance->getAllPropertiesAsTable(properties, false);
    return entry;
}

void appendEntry(const LUA_REGISTER::TableVisitor& table, const LUA_REGISTER::TableVisitor& entry, lua_Integer index)
{
    lua_State* L = table.getState();
    table.push(L);
    entry.push(L);
    lua_rawseti(L, -2, index);
    lua_pop(L, 1);
}
}

Instance* Instance::createInstance(const ZEPH::String& scriptName)
{
    if (const INSTANCE_BINDER::Creator* creator = INSTANCE_BINDER::findCreator(scriptName))
    {
        Instance* made = (*creator)();
        // A creator may itself give null, which goes back to the caller without the error below.
        if (made != nullptr)
            made->m_bSweptAtGameEnd = true;
        return made;
    }
    ZEPH_LOG_ERROR("[x] Instance::createInstance %s failed, I've debugged this case earlier, and fingered out the "
                   "reason is we can't new this class, so it registered failed, does this class have pure virtual "
                   "function(s) ? ",
                   scriptName.c_str());
    return nullptr;
}

ZEPH::String Instance::getScriptName() const
{
    return ClassDB::getScriptName(getTypeName().str());
}

Instance::ClassOrderMap Instance::getInstanceClasses()
{
    return INSTANCE_BINDER::getClassOrder();
}

Instance* Instance::clone()
{
    // Breadth first: every clone exists before any property is copied, and each is attached
    // after its own properties, so children keep their source order. A member whose class has
    // no creator is left out with its subtree.
    std::deque<std::pair<Instance*, Instance*>> queue{{this, nullptr}};
    CloneMap clones;
    std::vector<Instance*> visiting;
    Instance* result = nullptr;
    while (!queue.empty())
    {
        // Copied out by value, since pop_front destroys the front element on the next line.
        const auto [source, newParent] = queue.front();
        queue.pop_front();
        Instance* copy = createInstance(ClassDB::getScriptName(source->getTypeName().str()));
        // When the root itself cannot be made, the queue runs empty and clone returns null.
        if (copy == nullptr)
            continue;
        clones[source] = {copy, newParent};
        visiting.push_back(source);
        if (result == nullptr)
            result = copy;
        // For A with children B and C, and D under B, the order is A, B, C, D.
        for (Instance* child : source->m_children)
            queue.emplace_back(child, copy);
    }
    for (Instance* source : visiting)
    {
        const auto& [copy, newParent] = clones[source];
        copy->copyProperties(source, clones);
        // The first copy gets a null parent, so the clone is not placed beside its source.
        copy->setParent(newParent);
    }
    return result;
}

void Instance::copyProperties(Instance* source, const CloneMap&)
{
    // A copy of the live map: custom properties entered by a setter must not move the walk.
    // Read through getProperty, so custom properties carry their own values.
    const ClassDB::PropertyMap properties = ClassDB::getClassProperties(source->getTypeName().str());
    for (const auto& [name, property] : properties)
    {
        // Copying "id" would give two instances the same one. Unmodified properties are skipped,
        // so the copy keeps its own defaults for them.
        if (name == "id" || name == "size" || !source->isModified(property->getIndex()))
            continue;
        setProperty(name, source->getProperty(name));
    }
}

// Recurses once per tree level. A leaf still gets a "children" table, an empty one.
void Instance::getAllChildrenAsTable(const LUA_REGISTER::TableVisitor& table)
{
    lua_State* L = table.getState();
    lua_Integer count = 0;
    for (Instance* child : m_children)
    {
        const LUA_REGISTER::TableVisitor entry = tableEntry(L, child);
        const LUA_REGISTER::TableVisitor children = LUA_REGISTER::TableVisitor::newTable(L);
        entry.push(L);
        children.push(L);
        lua_setfield(L, -2, "children");
        lua_pop(L, 1);
        child->getAllChildrenAsTable(children);
        appendEntry(table, entry, ++count);
    }
}

// Flat, unlike getAllChildrenAsTable: the entries carry no "children" field. The list must hold no
// null, because tableEntry reads each instance.
void Instance::getListAsTable(const InstanceList& instances, const LUA_REGISTER::TableVisitor& table)
{
    lua_Integer count = 0;
    for (Instance* instance : instances)
        appendEntry(table, tableEntry(table.getState(), instance), ++count);
}
}
