// Reading an entity configuration table that gives every key, against a hand-written Lua C
// reader that makes the same field reads with the same conversions into a plain record (the
// keys of the object part, the entity, the property block, "carConfig" and both colours, and
// the look-ups of the collider, list and trigger keys that the table leaves out). "ratio" is
// ours over the hand-written.

#include "bench/engine/script/PairedRuns.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/ObjectConfigManagers.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <array>
#include <string>

namespace
{
// Both readOurs and readHandWritten loop this many times per call, and the same number is handed
// to timePairedRuns, so the three must stay equal.
constexpr int ReadsPerRun = 100;

enum class KeyKind
{
    Flag,
    Int,
    Float,
    Text,
};

// One key to look up and the conversion its value goes through; the slot it fills is given by its
// place in the reading order, not stored here.
struct HandKey
{
    const char* name;
    KeyKind kind;
};

// The field lists name a kind by a bare token that BENCH_HAND_KEY pastes onto BENCH_KIND_, so a
// kind without a line here does not compile. An entry (INT, someKey, 5) becomes {"someKey",
// KeyKind::Int}, its default value dropped.
#define BENCH_KIND_FLAG KeyKind::Flag
#define BENCH_KIND_INT KeyKind::Int
#define BENCH_KIND_FLOAT KeyKind::Float
#define BENCH_KIND_TEXT KeyKind::Text
#define BENCH_HAND_KEY(kind, key, value) {#key, BENCH_KIND_##kind},
const HandKey EntityKeys[] = {QUADRON_ENTITY_CONFIG_FIELDS(BENCH_HAND_KEY) QUADRON_ENTITY_PROP_FIELDS(BENCH_HAND_KEY)};
const HandKey CarKeys[] = {QUADRON_CAR_CONFIG_FIELDS(BENCH_HAND_KEY)};
#undef BENCH_HAND_KEY
// Listed by hand, unlike the two arrays above, so a key added here also needs a value in the
// script table of EntityConfigReads to be read as present.
const HandKey ObjectKeys[] = {
    {"id", KeyKind::Int}, {"fullName", KeyKind::Text}, {"viewDistance", KeyKind::Int},
    {"alphaDistance", KeyKind::Int}, {"collisionCamp", KeyKind::Int}, {"collision", KeyKind::Flag},
    {"checkObjectCollision", KeyKind::Flag}, {"checkPartCollision", KeyKind::Flag},
    {"checkTerrainCollision", KeyKind::Flag}, {"checkBlockCollision", KeyKind::Flag},
    {"checkStaticCollisionBox", KeyKind::Flag}, {"checkGroundWhenCollisionMargin", KeyKind::Flag},
    {"checkCollisionObjectCollision", KeyKind::Flag}, {"pushable", KeyKind::Flag},
    {"autoRotateColliderBox", KeyKind::Flag}, {"rotateNearBoxAngle", KeyKind::Flag}, {"rotateFree", KeyKind::Flag},
    {"rotateCheckCollide", KeyKind::Flag}, {"useStaticCollider", KeyKind::Flag}, {"moveNodeMode", KeyKind::Int},
    {"collisionGroup", KeyKind::Int}, {"collisionMask", KeyKind::Int}, {"scaleX", KeyKind::Float},
    {"scaleY", KeyKind::Float}, {"scaleZ", KeyKind::Float}};
const char* const AbsentTables[] = {"attachPoints", "ridePos", "_collider", "collider", "_collisionBoxes",
                                    "boundingVolume", "triggers"};

// The record the hand-written reader fills: a slot per key. It is not reset between reads, which
// ours must do.
struct HandRecord
{
    // One running slot number indexes all four arrays, so each key uses one element of one array
    // and leaves that element of the others untouched. The indexing is unchecked: entity, object
    // and car keys together must not exceed 256.
    std::array<bool, 256> flags{};
    std::array<std::int64_t, 256> ints{};
    std::array<float, 256> floats{};
    std::array<std::string, 256> texts{};
    // Elements 0 to 3 hold dieInColor and 4 to 7 hurtInColor, each in the order a, r, g, b.
    float colours[8] = {};
};

// Leaves the stack as it found it. The table index must be absolute, since pushed values shift
// what a negative one refers to. A nil value leaves the slot as it was.
void readHandKey(lua_State* L, int table, const HandKey& key, std::size_t slot, HandRecord& out)
{
    if (lua_getfield(L, table, key.name) != LUA_TNIL)
    {
        switch (key.kind)
        {
        case KeyKind::Flag:
            if (lua_isboolean(L, -1))
                out.flags[slot] = lua_toboolean(L, -1) != 0;
            else
            {
                // A value that converts to no number gives 0 and so false, and NaN fails number ==
                // number and is false too. checkObjectCollision = 1 takes this path and reads
                // true.
                const lua_Number number = lua_tonumberx(L, -1, nullptr);
                out.flags[slot] = number == number && number != 0;
            }
            break;
        case KeyKind::Int:
            out.ints[slot] = static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr));
            break;
        case KeyKind::Float:
            out.floats[slot] = static_cast<float>(lua_tonumberx(L, -1, nullptr));
            break;
        case KeyKind::Text:
            if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
            {
                // lua_tolstring turns a number into a string in place, so it works on a copy. The
                // text is assigned before the pop, while the stack still keeps the string alive.
                lua_pushvalue(L, -1);
                std::size_t length = 0;
                const char* text = lua_tolstring(L, -1, &length);
                out.texts[slot].assign(text, length);
                lua_pop(L, 1);
            }
            else
                out.texts[slot].clear();
            break;
        }
    }
    // Runs for nil as well, because lua_getfield pushes a value even when the key is absent.
    lua_pop(L, 1);
}

// The slot is taken by reference so that successive key lists carry on numbering where the last
// one stopped.
void readHandKeys(lua_State* L, int table, const HandKey* keys, std::size_t count, std::size_t& slot,
                  HandRecord& out)
{
    for (std::size_t i = 0; i < count; ++i)
        readHandKey(L, table, keys[i], slot++, out);
}

void readHandColour(lua_State* L, int table, const char* key, float* colour)
{
    if (lua_getfield(L, table, key) == LUA_TTABLE)
    {
        const char* components[] = {"a", "r", "g", "b"};
        for (int i = 0; i < 4; ++i)
        {
            lua_getfield(L, -1, components[i]);
            // The factor is about 1/255, so a component of 255 becomes roughly 1.0; a missing one
            // converts to 0.
            colour[i] = static_cast<float>(lua_tonumberx(L, -1, nullptr)) * 0.003921569f;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

void readByHand(lua_State* L, int table, HandRecord& out)
{
    std::size_t slot = 0;
    readHandKeys(L, table, EntityKeys, std::size(EntityKeys), slot, out);
    readHandKeys(L, table, ObjectKeys, std::size(ObjectKeys), slot, out);
    for (const char* key : AbsentTables)
    {
        lua_getfield(L, table, key);
        lua_pop(L, 1);
    }
    // The car keys come last, so a table without carConfig shifts no other key's slot. lua_gettop
    // gives the nested table the absolute index readHandKey needs.
    if (lua_getfield(L, table, "carConfig") == LUA_TTABLE)
        readHandKeys(L, lua_gettop(L), CarKeys, std::size(CarKeys), slot, out);
    lua_pop(L, 1);
    readHandColour(L, table, "dieInColor", out.colours);
    readHandColour(L, table, "hurtInColor", out.colours + 4);
}

// Owns a Lua state whose stack holds a single table at index 1; both readers read that same table.
class EntityConfigReads
{
public:
    EntityConfigReads()
    {
        L = luaL_newstate();
        lua_newtable(L);
        // Defaults go in first and the script's values are copied over them, so a key present in
        // both ends with the script's value.
        QUADRON::EntityConfig::writeDefaultKeys(L, 1);
        QUADRON::EntityConfig::writePropDefaults(L, 1);
        luaL_dostring(L, "return {id = 3, fullName = 'a.b', viewDistance = 9, alphaDistance = 8, collisionCamp = 1,"
                         " collision = true, checkObjectCollision = 1, checkPartCollision = true,"
                         " checkTerrainCollision = true, checkBlockCollision = true, checkStaticCollisionBox = false,"
                         " checkGroundWhenCollisionMargin = false, checkCollisionObjectCollision = true,"
                         " pushable = false, autoRotateColliderBox = false, rotateNearBoxAngle = false,"
                         " rotateFree = false, rotateCheckCollide = false, useStaticCollider = false,"
                         " moveNodeMode = 0, collisionGroup = 1, collisionMask = 2, scaleX = 1, scaleY = 1,"
                         " scaleZ = 1, carConfig = {traction = 1, reverseTraction = 2, brakingForce = 3,"
                         " mass = 4, coefAirDrag = 5, coefRollingFriction = 6, minTurningRadius = 7,"
                         " maxCentripetalForce = 8, corneringStiffness = 9, maxCoefLateralFriction = 10,"
                         " coefRestitution = 11, minBounceSpeed = 12, cameraDistance = 13,"
                         " forceStopMinSpeed = 14}, dieInColor = {r = 255, g = 0, b = 0, a = 255},"
                         " hurtInColor = {r = 0, g = 255, b = 0, a = 255}}");
        // Copies the script's table at index 2 into table 1. lua_next leaves key, value;
        // duplicating the key and moving it below the value gives key, key, value. lua_settable
        // takes the upper two, and the remaining key lets lua_next continue.
        lua_pushnil(L);
        while (lua_next(L, 2) != 0)
        {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_settable(L, 1);
        }
        // Drops the script's table; carConfig and the colour tables live on because table 1 now
        // refers to them.
        lua_settop(L, 1);
    }
    ~EntityConfigReads() { lua_close(L); }

    void readOurs()
    {
        for (int i = 0; i < ReadsPerRun; ++i)
            QUADRON::EntityConfig::parse(m_manager, 1, QUADRON::ConfigTableReader(L, 1));
    }

    void readHandWritten()
    {
        for (int i = 0; i < ReadsPerRun; ++i)
            readByHand(L, 1, m_record);
        // Keeps the compiler from discarding the writes to a record that nothing else reads.
        benchmark::DoNotOptimize(m_record);
    }

private:
    lua_State* L = nullptr;
    QUADRON::EntityConfigManager m_manager;
    HandRecord m_record;
};

void BM_ReadAnEntityConfigurationOfEveryKey(benchmark::State& state)
{
    EntityConfigReads reads;
    ScriptBench::timePairedRuns(state, ReadsPerRun, "hand_reader", [&](bool ours) {
        ours ? reads.readOurs() : reads.readHandWritten();
    });
}
BENCHMARK(BM_ReadAnEntityConfigurationOfEveryKey);
}
