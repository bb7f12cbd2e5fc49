#pragma once

#include "engine/texture/BatchType.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/classdb/PropertySet.h"

#include <memory>

namespace QUADRON
{
// "batchType" of class C travels as the batch type's name, not as its number. Declared without
// a default, so its default text is that of 0, "None".
template <typename C, ZEPH::BatchType (C::*Getter)() const, void (C::*Setter)(ZEPH::BatchType)>
class BatchTypeProperty final : public InstanceProperty
{
public:
    explicit BatchTypeProperty(const ZEPH::String& className)
        : InstanceProperty(className, "batchType", "BatchType", ZEPH::batchTypeText(ZEPH::BatchType::None), 1)
    {
    }

    // Declares the property of className with the next index.
    static void bind(const ZEPH::String& className)
    {
        auto property = std::make_unique<BatchTypeProperty>(className);
        ClassDB::addClassProperty(property->getName(), property.get());
        ClassDB::retainProperty(std::move(property));
    }

    ZEPH::String get(PropertySet* object) override
    {
        if (!object->isValueStale(getIndex()))
            return getValueString(object);
        ZEPH::String text(ZEPH::batchTypeText((static_cast<C*>(object)->*Getter)()));
        object->cacheValue(getIndex(), text);
        return text;
    }

    void set(PropertySet* object, const ZEPH::String& text) override
    {
        (static_cast<C*>(object)->*Setter)(ZEPH::batchTypeFromText(text));
        object->markChanged(getIndex());
    }
};
}
