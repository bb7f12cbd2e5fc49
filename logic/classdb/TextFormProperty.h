#pragma once

#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/classdb/PropertySet.h"

#include <memory>

namespace QUADRON
{
// A property of class C whose value of type T travels in a text form of its own (an
// enumeration by its names, say) rather than the form of T.
template <typename C, typename T>
class TextFormProperty final : public InstanceProperty
{
public:
    using Getter = T (C::*)() const;
    using Setter = void (C::*)(T);
    using Write = ZEPH::String (*)(T);
    using Read = T (*)(const ZEPH::String&);

    TextFormProperty(const ZEPH::String& className, const ZEPH::String& name, const ZEPH::String& typeName,
                     const ZEPH::String& defaultText, Getter getter, Setter setter, Write write, Read read)
        : InstanceProperty(className, name, typeName, defaultText, 1), m_getter(getter), m_setter(setter),
          m_write(write), m_read(read)
    {
    }

    // Declares the property of className with the next index; its default is the text of T's
    // zero value.
    static void bind(const ZEPH::String& className, const ZEPH::String& name, const ZEPH::String& typeName,
                     Getter getter, Setter setter, Write write, Read read)
    {
        auto property =
            std::make_unique<TextFormProperty>(className, name, typeName, write(T{}), getter, setter, write, read);
        ClassDB::addClassProperty(name, property.get());
        ClassDB::retainProperty(std::move(property));
    }

    ZEPH::String get(PropertySet* object) override
    {
        if (!object->isValueStale(getIndex()))
            return getValueString(object);
        ZEPH::String text = m_write((static_cast<C*>(object)->*m_getter)());
        object->cacheValue(getIndex(), text);
        return text;
    }

    void set(PropertySet* object, const ZEPH::String& text) override
    {
        (static_cast<C*>(object)->*m_setter)(m_read(text));
        object->markChanged(getIndex());
    }

private:
    Getter m_getter;
    Setter m_setter;
    Write m_write;
    Read m_read;
};
}
