/*
 * Fills one entity configuration from its Lua table and writes default keys and the property
 * layout back to Lua. The field lists expand into one read or write per key, so what is spelled
 * out by hand is the data with a shape of its own: attach points, ride positions, colours and the
 * car subtable. Parsing first resets the entry of the id, then fills that object in place. Attach
 * points come before ride positions because seats refer to them by name. Code that opens a
 * subtable pops it again, which keeps the shared Lua stack balanced.
 */
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/ObjectConfigs.h"

#include <lua.hpp>

#include <string>

namespace QUADRON
{
namespace
{
// A vector from the subtable of the key, its missing components 0; unchanged when the key is
// no table.
void readConfigVector(const ConfigTableReader& table, const char* key, ZEPH::Vector3& out)
{
    if (!table.pushSubtable(key))
        return;
    const ConfigTableReader vector(table.getState(), -1);
    // Cleared only once the subtable is known to exist, so a partial table such as {y = 2} gives
    // (0, 2, 0) whatever out held before.
    out = ZEPH::Vector3();
    vector.read("x", out.x);
    vector.read("y", out.y);
    vector.read("z", out.z);
    lua_pop(table.getState(), 1);
}

// Calls read(element, position) for the elements of the array under key from 1 up to the first
// that is not a table; position counts from 0. Raw reads, so a metatable cannot make it endless.
template <typename Read>
void walkConfigArray(const ConfigTableReader& table, const char* key, Read read)
{
    if (!table.pushSubtable(key))
        return;
    lua_State* L = table.getState();
    const int list = lua_gettop(L);
    for (lua_Integer i = 1; lua_rawgeti(L, list, i) == LUA_TTABLE; ++i)
    {
        // The callback must leave the stack as it found it, because the pop after it removes
        // whatever is on top.
        read(ConfigTableReader(L, -1), static_cast<std::int32_t>(i - 1));
        lua_pop(L, 1);
    }
    // The element that ended the loop is still on the stack above the list; cutting back to list -
    // 1 drops both.
    lua_settop(L, list - 1);
}

// The argument type picks the overload, so the caller's cast decides whether Lua receives a
// boolean, integer, float or string.
void pushConfigDefault(lua_State* L, bool value) { lua_pushboolean(L, value); }
void pushConfigDefault(lua_State* L, std::int32_t value) { lua_pushinteger(L, value); }
void pushConfigDefault(lua_State* L, float value) { lua_pushnumber(L, value); }
void pushConfigDefault(lua_State* L, const char* value) { lua_pushstring(L, value); }
}

bool EntityConfig::parse(EntityConfigManager& manager, std::int64_t id, const ConfigTableReader& table)
{
    const std::shared_ptr<EntityConfig> config = manager.resetEntry(id, "loadEntityConfig");
    if (!config)
        return false;
    EntityConfig& entity = *config;
// Turns a row into a read by its own name: stepHeight becomes table.read("stepHeight",
// entity.stepHeight).
#define QUADRON_READ_CONFIG_FIELD(kind, key, value) table.read(#key, entity.key);
    QUADRON_ENTITY_CONFIG_FIELDS(QUADRON_READ_CONFIG_FIELD)
    entity.readObjectKeys(table);
    // Names to list places for this read only; a later point of the same name wins.
    std::map<ZEPH::String, std::int32_t> places;
    entity.readAttachPoints(table, places);
    entity.readRidePositions(table, places);
    if (table.pushSubtable("carConfig"))
    {
        // Car keys live in their own subtable, so its mass and cameraDistance stay apart from the
        // properties of the same names, which are read from the outer table.
        const ConfigTableReader car(table.getState(), -1);
        CarConfig& carConfig = entity.carConfig;
#define QUADRON_READ_CAR_FIELD(kind, key, value) car.read(#key, carConfig.key);
        QUADRON_CAR_CONFIG_FIELDS(QUADRON_READ_CAR_FIELD)
#undef QUADRON_READ_CAR_FIELD
        lua_pop(table.getState(), 1);
    }
    // The default colours are set before the colour subtables are read, so they survive when a key
    // is absent. A subtable that is present replaces the whole colour.
    entity.dieInColor = ZEPH::Color(1.0f, 0.4f, 0.0f, 1.0f);
    entity.hurtInColor = entity.dieInColor;
    entity.readCollider(table);
    for (auto [key, color] : {std::pair{"dieInColor", &entity.dieInColor}, std::pair{"hurtInColor", &entity.hurtInColor}})
    {
        if (table.pushSubtable(key))
        {
            *color = parseColor(ConfigTableReader(table.getState(), -1));
            lua_pop(table.getState(), 1);
        }
    }
    EntityProp& prop = entity.prop;
#define QUADRON_READ_PROP_FIELD(kind, key, value) table.read(#key, prop.key);
    QUADRON_ENTITY_PROP_FIELDS(QUADRON_READ_PROP_FIELD)
#undef QUADRON_READ_PROP_FIELD
#undef QUADRON_READ_CONFIG_FIELD
    entity.readTriggers(table);
    return true;
}

void EntityConfig::readAttachPoints(const ConfigTableReader& table, std::map<ZEPH::String, std::int32_t>& places)
{
    walkConfigArray(table, "attachPoints", [&](const ConfigTableReader& element, std::int32_t position) {
        ZEPH::ActorObject::AttachPointConfig point;
        element.read("name", point.name);
        element.read("bone", point.bone);
        element.read("propagateScaling", point.propagateScaling);
        readConfigVector(element, "position", point.position);
        element.read("scale", point.scale);
        element.read("alignWorldYAxis", point.alignWorldYAxis);
        element.read("matchActorOrientation", point.matchActorOrientation);
        ZEPH::Vector3 rotation;
        readConfigVector(element, "rotation", rotation);
        point.orientation = ZEPH::Quaternion::fromEulerAngles(rotation);
        // Positions count from 0 but the made-up names from 1: an unnamed third element has
        // position 2 and becomes "_3", which a seat can refer to.
        if (point.name.empty())
            point.name = ZEPH::String("_") + std::to_string(position + 1).c_str();
        // The size before the push is the index the point is about to get.
        places[point.name] = static_cast<std::int32_t>(attachPoints.size());
        attachPoints.push_back(std::move(point));
    });
}

void EntityConfig::readRidePositions(const ConfigTableReader& table,
                                     const std::map<ZEPH::String, std::int32_t>& places)
{
    walkConfigArray(table, "ridePos", [&](const ConfigTableReader& element, std::int32_t /*position*/) {
        RidePos seat;
        readConfigVector(element, "pos", seat.position);
        element.read("yaw", seat.yaw);
        element.read("ctrl", seat.ctrl);
        ZEPH::String attachPoint;
        element.read("attachPoint", attachPoint);
        const auto place = places.find(attachPoint);
        // A seat whose name matches no attach point gets -1 instead of an index.
        seat.attachPoint = place != places.end() ? place->second : -1;
        ridePos.push_back(seat);
    });
}

ZEPH::Color EntityConfig::parseColor(const ConfigTableReader& table)
{
    // This is 1/255, bringing components written as 0 to 255 down to 0 to 1. Missing ones count as
    // 0, alpha included: {r = 255} gives (1, 0, 0, 0).
    constexpr float ByteScale = 0.003921569f;
    ZEPH::Color color(0.0f, 0.0f, 0.0f, 0.0f);
    table.read("a", color.a);
    table.read("r", color.r);
    table.read("g", color.g);
    table.read("b", color.b);
    return {color.r * ByteScale, color.g * ByteScale, color.b * ByteScale, color.a * ByteScale};
}

void EntityConfig::writeDefaultKeys(lua_State* L, int table)
{
    // Made absolute because each pushed value would shift a relative index such as -1 away from
    // the table.
    const int index = lua_absindex(L, table);
// Defaults as they reach scripts: texts straight from their literals.
#define QUADRON_DEFAULT_TYPE_FLAG bool
#define QUADRON_DEFAULT_TYPE_INT std::int32_t
#define QUADRON_DEFAULT_TYPE_FLOAT float
#define QUADRON_DEFAULT_TYPE_TEXT const char*
#define QUADRON_WRITE_CONFIG_DEFAULT(kind, key, value)                                                       \
    pushConfigDefault(L, static_cast<QUADRON_DEFAULT_TYPE_##kind>(value));                                    \
    lua_setfield(L, index, #key);
    QUADRON_ENTITY_CONFIG_FIELDS(QUADRON_WRITE_CONFIG_DEFAULT)
#undef QUADRON_WRITE_CONFIG_DEFAULT
#undef QUADRON_DEFAULT_TYPE_FLAG
#undef QUADRON_DEFAULT_TYPE_INT
#undef QUADRON_DEFAULT_TYPE_FLOAT
#undef QUADRON_DEFAULT_TYPE_TEXT
}

void EntityConfig::writePropDefaults(lua_State* L, int table)
{
    const int index = lua_absindex(L, table);
    const EntityProp defaults;
    for (const EntityProp::Key& key : EntityProp::keys())
    {
        // The index counts within the key's own kind, so isFloat must choose the accessor before
        // the index means anything.
        const auto place = static_cast<std::size_t>(key.index);
        if (key.isFloat)
            lua_pushnumber(L, defaults.floatAt(place));
        else
            lua_pushinteger(L, defaults.intAt(place));
        lua_setfield(L, index, key.name);
    }
}

void EntityConfig::writePropTypes(lua_State* L, int table)
{
    const int index = lua_absindex(L, table);
    for (const EntityProp::Key& key : EntityProp::keys())
    {
        lua_pushinteger(L, key.isFloat ? 1 : 0);
        lua_setfield(L, index, key.name);
    }
}

void EntityConfig::writePropIndices(lua_State* L, int table)
{
    const int index = lua_absindex(L, table);
    for (const EntityProp::Key& key : EntityProp::keys())
    {
        // A float key and an integer key can share an index; a script needs the table from
        // writePropTypes as well to tell them apart.
        lua_pushinteger(L, key.index);
        lua_setfield(L, index, key.name);
    }
}
}
