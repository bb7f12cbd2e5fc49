#pragma once

#include "engine/log/Log.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/PropertyText.h"
#include "logic/classdb/TplInstanceProperty.h"

#include <any>
#include <memory>
#include <type_traits>

namespace INSTANCE_BINDER
{
template <typename C, typename Getter>
using PropertyValueType = std::remove_cvref_t<std::invoke_result_t<Getter, C&>>;

// Declares a property of className (registered for class C): builds its descriptor, enters it
// with the next index and hands it to the class database's list, which keeps it whether or not
// the class took it. A default whose type is not the property's is reported and replaced by
// the zero value.
template <typename C, typename Setter, typename Getter>
void bindProperty(const ZEPH::String& className, const ZEPH::String& name, Setter setter, Getter getter,
                  const std::any& defaultValue = std::any(), std::uint8_t listed = 1,
                  const char* typeName = QUADRON::PropertyTypeName<PropertyValueType<C, Getter>>::value)
{
    using T = PropertyValueType<C, Getter>;
    T value{};
    if (defaultValue.has_value())
    {
        if (const T* given = std::any_cast<T>(&defaultValue))
            value = *given;
        else
            ZEPH_LOG_ERROR("default value of property %s.%s does not match the type of the property",
                           className.c_str(), name.c_str());
    }
    auto descriptor = std::make_unique<QUADRON::TplInstanceProperty<C, T, Setter, Getter>>(
        className, name, ZEPH::String(typeName), value, listed, setter, getter);
    ClassDB::addClassProperty(name, descriptor.get());
    ClassDB::retainProperty(std::move(descriptor));
}
}
