/*
 * Changes an entity's live property copy in two independent ways and reads single properties back
 * as text. Buffs add or subtract a configured set of values and keep no record on the entity, so
 * undoing one takes a second call with the same buff id and the opposite flag. Named deltas also
 * keep a running total among the object's properties, which recovery later takes back through the
 * same delta path. The delta and text functions share one name table.
 */
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/util/Any.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace QUADRON
{
namespace
{
// Two's-complement wrap-around, as the game's 32-bit integers add.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    // Unsigned arithmetic avoids the undefined behaviour of signed overflow: 2147483647 plus 1
    // gives -2147483648, and wrappingSubtract of 1 leads back to 2147483647, so a buff's integers
    // undo exactly.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrappingSubtract(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::string deltaKey(const std::string& name) { return name + "Delta"; }

// The live floats that deltas and text queries name.
struct NamedFloat
{
    const char* name;
    float EntityProp::*member;
};
// Member pointers let one table serve the prop of whichever entity is asked. A row added here
// becomes open to deltas, recovery and text queries at once.
constexpr NamedFloat DeltaFloats[] = {
    {"jumpSpeed", &EntityProp::jumpSpeed},
    {"gravity", &EntityProp::gravity},
    {"antiGravity", &EntityProp::antiGravity},
    {"moveSpeed", &EntityProp::moveSpeed},
    {"moveAcc", &EntityProp::moveAcc},
    {"moveFactor", &EntityProp::moveFactor},
    {"textHeight", &EntityProp::textHeight},
};

// Null for a name outside the list.
float EntityProp::*deltaFloat(const std::string& name)
{
    for (const NamedFloat& named : DeltaFloats)
    {
        if (name == named.name)
            return named.member;
    }
    return nullptr;
}
}

void Entity::calcBuffProp(std::int32_t buffId, bool add)
{
    const std::shared_ptr<BuffConfig> buff =
        getWorld() != nullptr ? getWorld()->getBuffConfigManager().getConfig(buffId) : nullptr;
    if (!buff)
    {
        ZEPH_LOG_INFO("no buff: %d", buffId);
        return;
    }
    // An entry's position selects a row of the key list, and that row's index selects the slot
    // among the properties of its type. Neither is range-checked here.
    const auto& keys = EntityProp::keys();
    for (const BuffConfig::IntEntry& entry : buff->intEntries)
    {
        std::int32_t& value = prop.intAt(static_cast<std::size_t>(keys[static_cast<std::size_t>(entry.position)].index));
        value = add ? wrappingAdd(value, entry.value) : wrappingSubtract(value, entry.value);
    }
    for (const BuffConfig::FloatEntry& entry : buff->floatEntries)
    {
        float& value = prop.floatAt(static_cast<std::size_t>(keys[static_cast<std::size_t>(entry.position)].index));
        // Unlike the integers, a float may keep a small rounding difference after adding and
        // subtracting.
        value = add ? value + entry.value : value - entry.value;
    }
}

void Entity::deltaEntityProp(const std::string& name, float delta, bool noRecord)
{
    if (float EntityProp::*member = deltaFloat(name))
        prop.*member += delta;
    else if (name == "ignoreClickPenetrate")
        prop.ignoreClickPenetrate = wrappingAdd(prop.ignoreClickPenetrate, ZEPH::Math::TruncToInt(delta));
    // An unrecorded delta stays in the live value when recoverEntityProp runs.
    if (noRecord)
    {
        ZEPH_LOG_INFO("------------------no no no-------------------------");
        return;
    }
    const std::string key = deltaKey(name);
    // An entry a script stored with another type reads as 0 and keeps its value: the write of
    // a float under it is dropped.
    float total = 0.0f;
    try
    {
        total = getProperty<float>(key);
    }
    catch (const ZEPH::bad_any_cast&)
    {
        ZEPH_LOG_ERROR("deltaEntityProp: %s is no float", key.c_str());
    }
    setProperty<float>(key, total + delta);
}

void Entity::recoverEntityProp(const std::string& name)
{
    float total = 0.0f;
    try
    {
        total = getProperty<float>(deltaKey(name));
    }
    catch (const ZEPH::bad_any_cast&)
    {
        ZEPH_LOG_ERROR("recoverEntityProp: %sDelta is no float", name.c_str());
        return;
    }
    // Recording the negated total also clears the record: deltas of 0.5 and 0.25 leave 0.75, this
    // call applies -0.75 and stores 0, so a repeated recovery changes nothing.
    deltaEntityProp(name, -total, false);
}

std::string Entity::getEntityProp(const std::string& key) const
{
    // Default stream formatting keeps six significant digits, so 0.1234567 reads as 0.123457.
    std::ostringstream text;
    if (float EntityProp::*member = deltaFloat(key))
        text << prop.*member;
    else if (key == "ignoreClickPenetrate")
        text << prop.ignoreClickPenetrate;
    else if (key == "isStatic")
        text << prop.isStatic;
    return text.str();
}
}
