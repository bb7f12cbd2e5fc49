/*
 * Resolves a name to its descriptor in the class registry, under the object's own type name, and
 * leaves conversion, caching and marking to that descriptor. Descriptors belong to the class, so
 * the object is handed to each get and set. The inherited store is asked directly only for the
 * modified bit.
 */
#include "logic/classdb/PropertySet.h"

#include "engine/script/TableVisitor.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"

#include <lua.hpp>

namespace QUADRON
{
InstanceProperty* PropertySet::findProperty(const ZEPH::String& name) const
{
    return ClassDB::getTypeProperty(getTypeName(), name);
}

void PropertySet::setProperty(const ZEPH::String& name, const ZEPH::String& text)
{
    if (InstanceProperty* property = findProperty(name))
        property->set(this, text);
}

ZEPH::String PropertySet::getProperty(const ZEPH::String& name)
{
    InstanceProperty* property = findProperty(name);
    return property != nullptr ? property->get(this) : ZEPH::String();
}

bool PropertySet::hasProperty(const ZEPH::String& name) const
{
    return findProperty(name) != nullptr;
}

bool PropertySet::isPropertyDirty(const ZEPH::String& name) const
{
    const InstanceProperty* property = findProperty(name);
    return property == nullptr || isModified(property->getIndex());
}

ZEPH::String PropertySet::getPropertyDataTypeString(const ZEPH::String& name) const
{
    const InstanceProperty* property = findProperty(name);
    return property != nullptr ? property->getTypeName() : ZEPH::String();
}

void PropertySet::getAllPropertiesAsTable(const LUA_REGISTER::TableVisitor& table, bool all)
{
    lua_State* L = table.getState();
    for (const auto& [name, property] : ClassDB::getClassProperties(getTypeName().str()))
    {
        // With all unset, an object whose store was never sized adds nothing, since isModified is
        // false for any index. A listed value of 0 keeps a property out in both modes.
        if ((!all && !isModified(property->getIndex())) || property->getListed() == 0)
            continue;
        const ZEPH::String text = property->get(this);
        table.push(L);
        // The length is passed along, so text with zero bytes inside arrives whole.
        lua_pushlstring(L, text.data(), text.size());
        lua_setfield(L, -2, name.c_str());
        // lua_setfield has already taken the text; this drops the table, so the stack stays level
        // over any number of properties.
        lua_pop(L, 1);
    }
}

bool PropertySet::addCustomProperty(const ZEPH::String& className, const ZEPH::String& name,
                                    InstanceProperty* descriptor) const
{
    // A name already in this object's own class is refused before className is touched, and the
    // descriptor is not handed on.
    if (ClassDB::hasClassProperty(getTypeName().str(), name))
        return false;
    return ClassDB::addCustomProperty(className, name, descriptor);
}
}
