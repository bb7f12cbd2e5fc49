#pragma once

#include "logic/world/EntityConfigFields.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// The live properties of an entity kind: 46 floats and 31 int32 values in a fixed order. A
// configuration holds the defaults, every entity a copy that buffs and scripts change by index.
struct EntityProp
{
    QUADRON_ENTITY_PROP_FIELDS(QUADRON_DECLARE_CONFIG_FIELD)

    static constexpr std::size_t FloatCount = 46;
    static constexpr std::size_t IntCount = 31;
    static constexpr std::size_t Count = FloatCount + IntCount;

    // One property: its key, whether it is a float, its number among the values of its type
    // and its place in the record.
    struct Key
    {
        const char* name;
        bool isFloat;
        std::int32_t index;
        std::size_t offset;
    };

    // In record order.
    static const std::array<Key, Count>& keys();
    // The places of the floats and of the integers in the record, by their numbers.
    static const std::array<std::size_t, FloatCount>& floatPositions();
    static const std::array<std::size_t, IntCount>& intPositions();

    // Index within its type; unchecked.
    float& floatAt(std::size_t index);
    std::int32_t& intAt(std::size_t index);
    float floatAt(std::size_t index) const;
    std::int32_t intAt(std::size_t index) const;
};
}
