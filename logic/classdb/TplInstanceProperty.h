#pragma once

#include "logic/classdb/TypedProperty.h"

namespace QUADRON
{
// The descriptor of one property of class C: calls C's own setter and getter (member functions
// of C or of a base; the getter may return by value or by constant reference).
template <typename C, typename T, typename Setter, typename Getter>
class TplInstanceProperty final : public TypedProperty<T>
{
public:
    TplInstanceProperty(const ZEPH::String& className, const ZEPH::String& name, const ZEPH::String& typeName,
                        const T& defaultValue, std::uint8_t listed, Setter setter, Getter getter)
        : TypedProperty<T>(className, name, typeName, PropertyText::write(defaultValue), listed),
          m_setter(setter), m_getter(getter)
    {
    }

protected:
    void callSetter(PropertySet* object, const T& value) override { (static_cast<C*>(object)->*m_setter)(value); }
    T callGetter(PropertySet* object) override { return (static_cast<C*>(object)->*m_getter)(); }

private:
    Setter m_setter;
    Getter m_getter;
};
}
