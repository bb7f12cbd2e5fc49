#pragma once

#include "logic/classdb/InstanceProperty.h"
#include "logic/classdb/PropertySet.h"
#include "logic/classdb/PropertyText.h"

#include <type_traits>

namespace QUADRON
{
// A descriptor of a value type T: the text conversion and the value cache. Reading calls the
// getter only when the cached text is stale; writing parses, calls the setter and marks the
// property changed.
template <typename T>
class TypedProperty : public InstanceProperty
{
public:
    using InstanceProperty::InstanceProperty;

    ZEPH::String get(PropertySet* object) override
    {
        if (!object->isValueStale(getIndex()))
            return getValueString(object);
        ZEPH::String text = PropertyText::write(getValue(object));
        object->cacheValue(getIndex(), text);
        return text;
    }

    void set(PropertySet* object, const ZEPH::String& text) override
    {
        // A text value is the text itself: handing it on spares a copy.
        if constexpr (std::is_same_v<T, ZEPH::String>)
            setValue(object, text);
        else
        {
            T value{};
            PropertyText::read(text, value);
            setValue(object, value);
        }
        object->markChanged(getIndex());
    }

    virtual void setValue(PropertySet* object, const T& value) { callSetter(object, value); }
    virtual T getValue(PropertySet* object) { return callGetter(object); }

protected:
    virtual void callSetter(PropertySet* object, const T& value) = 0;
    virtual T callGetter(PropertySet* object) = 0;
};
}
