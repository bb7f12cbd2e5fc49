/*
 * Builds one table of all properties, with name, type, number and byte offset, from the field list
 * macro, and sorts it into two offset arrays through which floatAt and intAt reach a field by
 * number. The tables are function-local statics made on first use, the position arrays from
 * keys(), and a constant at the end of the file triggers them during static initialisation.
 */
#include "logic/world/EntityProp.h"

namespace QUADRON
{
namespace
{
// N has to equal the number of keys of the chosen type: with a smaller N the index would run past
// the array, with a larger one the spare entries would stay at offset 0.
template <std::size_t N>
std::array<std::size_t, N> entityPropPositions(bool floats)
{
    std::array<std::size_t, N> positions{};
    for (const EntityProp::Key& key : EntityProp::keys())
    {
        if (key.isFloat == floats)
            positions[static_cast<std::size_t>(key.index)] = key.offset;
    }
    return positions;
}
}

const std::array<EntityProp::Key, EntityProp::Count>& EntityProp::keys()
{
    static const std::array<Key, Count> s_keys = [] {
        std::array<Key, Count> keys{};
        std::size_t next = 0;
        std::int32_t floats = 0;
        std::int32_t ints = 0;
#define QUADRON_PROP_IS_FLOAT_FLOAT true
#define QUADRON_PROP_IS_FLOAT_INT false
// Floats and integers are numbered apart while next counts both: FLOAT, INT, FLOAT in the list get
// the numbers 0, 0, 1 at the places 0, 1, 2.
#define QUADRON_ENTITY_PROP_KEY(kind, key, value)                                                            \
    {                                                                                                        \
        constexpr bool isFloat = QUADRON_PROP_IS_FLOAT_##kind;                                               \
        keys[next++] = {#key, isFloat, isFloat ? floats++ : ints++, offsetof(EntityProp, key)};              \
    }
        QUADRON_ENTITY_PROP_FIELDS(QUADRON_ENTITY_PROP_KEY)
#undef QUADRON_ENTITY_PROP_KEY
#undef QUADRON_PROP_IS_FLOAT_FLOAT
#undef QUADRON_PROP_IS_FLOAT_INT
        return keys;
    }();
    return s_keys;
}

const std::array<std::size_t, EntityProp::FloatCount>& EntityProp::floatPositions()
{
    static const std::array<std::size_t, FloatCount> s_positions = entityPropPositions<FloatCount>(true);
    return s_positions;
}

const std::array<std::size_t, EntityProp::IntCount>& EntityProp::intPositions()
{
    static const std::array<std::size_t, IntCount> s_positions = entityPropPositions<IntCount>(false);
    return s_positions;
}

float& EntityProp::floatAt(std::size_t index)
{
    // Offsets are in bytes, hence the step through char*.
    return *reinterpret_cast<float*>(reinterpret_cast<char*>(this) + floatPositions()[index]);
}

std::int32_t& EntityProp::intAt(std::size_t index)
{
    return *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(this) + intPositions()[index]);
}

float EntityProp::floatAt(std::size_t index) const
{
    return const_cast<EntityProp*>(this)->floatAt(index);
}

std::int32_t EntityProp::intAt(std::size_t index) const
{
    return const_cast<EntityProp*>(this)->intAt(index);
}

namespace
{
// Indexed access is on every entity's hot path: the tables are made before main.
[[maybe_unused]] const bool s_entityPropPositionsBuilt =
    (EntityProp::floatPositions(), EntityProp::intPositions(), true);
}
}
