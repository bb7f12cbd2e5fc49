#pragma once

#include "engine/memory/String.h"
#include "logic/classdb/PropertyReceiver.h"

namespace LUA_REGISTER
{
class TableVisitor;
}

namespace QUADRON
{
class InstanceProperty;

// The text interface to an object's declared properties, found by name in the object's class.
// Unknown names are ignored on write and read as empty text.
class PropertySet : public PropertyReceiver
{
public:
    virtual void setProperty(const ZEPH::String& name, const ZEPH::String& text);
    virtual ZEPH::String getProperty(const ZEPH::String& name);

    bool hasProperty(const ZEPH::String& name) const;
    // A name the class lacks counts as dirty.
    bool isPropertyDirty(const ZEPH::String& name) const;
    ZEPH::String getPropertyDataTypeString(const ZEPH::String& name) const;
    // Sets table[name] to the text of every listed property, in name order: every one when all
    // is set, else only the modified ones.
    void getAllPropertiesAsTable(const LUA_REGISTER::TableVisitor& table, bool all);
    bool addCustomProperty(const ZEPH::String& className, const ZEPH::String& name,
                           InstanceProperty* descriptor) const;

protected:
    InstanceProperty* findProperty(const ZEPH::String& name) const;
};
}
