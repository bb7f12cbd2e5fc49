/*
 * Answers scripts' ray, shape-cast and overlap queries on a physics world and builds the Lua class
 * that offers them. A query reads its arguments from the Lua stack, turns the optional ones into a
 * distance and a filter mask, runs the world's test with a collector, and pushes what the
 * collector kept as tables. The collector type, a template argument, decides between one closest
 * hit and a list with one hit per target. Arguments that fail the checks here do not raise an
 * error: the test is skipped and the untouched collector is pushed.
 */
#include "logic/physics/bindings/PhysicsWorldScriptClass.h"

#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/instance/Instance.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/CollisionTestCallbacks.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/IteratorInvalidationChecker.h"
#include "logic/physics/PhysicsOwnerLink.h"
#include "logic/physics/PhysicsWorld.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace QUADRON
{
namespace
{
constexpr float kDefaultScriptQueryDistance = 1000.0f;
// The engine's categories that the older filtering adds to a script's mask.
constexpr std::uint32_t kOldFilteringEngineBits = 65;
constexpr int kOldFilteringShift = 12;

// The queries' fraction or depth: the smaller the nearer.
float closenessOf(const RayTestResult& result) { return result.hitFraction; }
float closenessOf(const SweepTestResult& result) { return result.hitFraction; }
// Touching contacts have a negative distance, so the smaller value is the deeper one: of -0.05 and
// -0.2 on one target, -0.2 is kept.
float closenessOf(const ContactTestResult& result) { return result.distance; }

// One result per target, the nearest; on a tie the first one stays.
template <typename Base>
class NearestPerTargetCollisionTest : public Base
{
public:
    using Result = typename Base::Result;

    struct Entry
    {
        Result record;
        // Infinity lets the first finite result of a target in, whatever its size.
        float best = std::numeric_limits<float>::infinity();
    };

    void onResult(const Result& record) override
    {
        // Creates the entry on a target's first result. With fractions 0.6, 0.3 and 0.3 the second
        // replaces the first, and the third is dropped because the comparison is strict.
        Entry& entry = entries[record.target];
        if (closenessOf(record) < entry.best)
        {
            entry.record = record;
            entry.best = closenessOf(record);
        }
    }

    std::unordered_map<TestTarget, Entry, TestTarget::Hash> entries;
};

// A missing argument or one that does not convert to an integer gives 0. Larger integers keep
// their low 32 bits, so a script's -1 becomes a mask with all bits set.
std::uint32_t scriptMaskAt(lua_State* L, int index)
{
    return static_cast<std::uint32_t>(lua_tointegerx(L, index, nullptr));
}

// Under the older filtering a script's categories sit above the engine's twelve bits.
int oldFilteringMask(std::uint32_t scriptMask, std::uint32_t low)
{
    // Script mask 1 with the default low bits 65 gives 4096 | 65 = 4161. The shift is done
    // unsigned, and the script mask's top twelve bits fall off.
    return static_cast<int>((scriptMask << kOldFilteringShift) | low);
}

int rayQueryMask(lua_State* L)
{
    // A mask counts only when the length before it is given too; with nil for either, -1 sets all
    // bits and nothing is filtered by group. The low mask at 6 is read only under the older
    // filtering.
    if (lua_isnoneornil(L, 4) || lua_isnoneornil(L, 5))
        return -1;
    const std::uint32_t mask = scriptMaskAt(L, 5);
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        return static_cast<int>(mask);
    const std::uint32_t low = lua_isnoneornil(L, 6) ? kOldFilteringEngineBits : scriptMaskAt(L, 6);
    return oldFilteringMask(mask, low);
}

// The mask at maskIndex, read only together with the argument before it when needsPrevious.
int shapeQueryMask(lua_State* L, int maskIndex, bool needsPrevious)
{
    // shapeCast has its optional distance just before the mask and asks for both; overlapShape has
    // the required rotation there, so it needs the mask alone.
    if (lua_isnoneornil(L, maskIndex) || (needsPrevious && lua_isnoneornil(L, maskIndex - 1)))
        return -1;
    const std::uint32_t mask = scriptMaskAt(L, maskIndex);
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        return static_cast<int>(mask);
    return oldFilteringMask(mask, kOldFilteringEngineBits);
}

bool isUsableVector(const ZEPH::Vector3& v)
{
    // InvalidComponent is looked for in x alone, as the mark of a vector that could not be used;
    // the finite tests keep NaN and infinity out of Bullet's transforms.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x != LUA_REGISTER::InvalidComponent;
}

bool isUsableRotation(const ZEPH::Quaternion& q)
{
    // One sum tests all four components: a NaN or infinity in any of them carries into it, and so
    // does an overflow of very large values. Zero length is refused because it describes no
    // rotation. The quaternion need not be of unit length to pass.
    const float length2 = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    return std::isfinite(length2) && length2 > 0.0f && q.w != LUA_REGISTER::InvalidComponent;
}

// The optional distance at index: the default when absent, cut to the limit (logged) beyond it.
// False, logged, for a distance that is not a number.
bool scriptQueryDistance(lua_State* L, int index, const char* query, float& distance)
{
    distance = kDefaultScriptQueryDistance;
    if (lua_isnoneornil(L, index))
        return true;
    distance = LUA_REGISTER::readFloat(L, index);
    // NaN must be caught first, since it compares false with the limit below and would pass as a
    // usable distance. On false the output holds that NaN, so callers must check the answer before
    // using it.
    if (std::isnan(distance))
    {
        ZEPH_LOG_ERROR("PhysicsWorld:%s distance is not a number", query);
        return false;
    }
    if (std::fabs(distance) > PhysicsWorld::MaxScriptQueryDistance)
    {
        ZEPH_LOG_ERROR("PhysicsWorld:%s distance %g is above the limit of %g; it is cut there", query,
                       static_cast<double>(distance), static_cast<double>(PhysicsWorld::MaxScriptQueryDistance));
        // Keeps the sign, so a negative distance stays negative, and an infinite one is cut to the
        // limit in its own direction.
        distance = std::copysign(PhysicsWorld::MaxScriptQueryDistance, distance);
    }
    return true;
}

// Makes the distance argument a true length whatever the direction's size: (0, 3, 4) has length 5
// and becomes (0, 0.6, 0.8), so distance 10 moves by (0, 6, 8). A direction near zero is returned
// unchanged to avoid dividing by zero.
ZEPH::Vector3 unitOrAsGiven(const ZEPH::Vector3& direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length <= 1e-8f)
        return direction;
    return ZEPH::Vector3(direction.x / length, direction.y / length, direction.z / length);
}

// The answer of a closest query: its hit's table.
template <typename Base>
int pushQueryHits(lua_State* L, const ClosestCollisionTest<Base>& collector)
{
    PhysicsWorld::createResultTable(L, collector.result);
    return 1;
}

// The answer of an all query: a list of the nearest hit of every target.
template <typename Base>
int pushQueryHits(lua_State* L, const NearestPerTargetCollisionTest<Base>& collector)
{
    lua_createtable(L, static_cast<int>(collector.entries.size()), 0);
    lua_Integer index = 0;
    // The map has no defined order, so the list's first item need not be the nearest hit; a script
    // that wants them sorted has to compare the results itself.
    for (const auto& [target, entry] : collector.entries)
    {
        PhysicsWorld::createResultTable(L, entry.record);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

// Every query meets every group, through the script's mask.
template <typename Collector>
void filterScriptQuery(Collector& collector, int mask)
{
    // Bullet's usual filter tests both ways, the object's group against the query's mask and the
    // query's group against the object's mask. All bits here leave the choice to the script's mask
    // for any object whose own mask is not zero.
    collector.m_collisionFilterGroup = -1;
    collector.m_collisionFilterMask = mask;
}

// The leading arguments of the shape queries: self, collider, position, rotation.
struct ScriptShapeQuery
{
    PhysicsWorld* world = nullptr;
    // Holds the shape whose raw pointer the tests are given, so this struct has to outlive the
    // test call.
    ColliderConfig collider;
    ZEPH::Vector3 position;
    ZEPH::Quaternion rotation;

    bool usable() const { return collider.hasShape() && isUsableVector(position) && isUsableRotation(rotation); }
};

ScriptShapeQuery readScriptShapeQuery(lua_State* L)
{
    ScriptShapeQuery query;
    query.world = LUA_REGISTER::readSelf<PhysicsWorld>(L);
    if (lua_istable(L, 2))
        query.collider = ColliderConfig::ParseColliderConfig(LUA_REGISTER::TableVisitor(L, 2));
    query.position = LUA_REGISTER::readVector3(L, 3);
    query.rotation = LUA_REGISTER::readQuaternion(L, 4);
    return query;
}

// "raycast" and "raycastAll": self, origin, direction [, length [, mask [, low mask]]].
template <typename Collector>
int runScriptRay(lua_State* L, const char* query)
{
    PhysicsWorld* world = LUA_REGISTER::readSelf<PhysicsWorld>(L);
    const ZEPH::Vector3 origin = LUA_REGISTER::readVector3(L, 2);
    const ZEPH::Vector3 direction = LUA_REGISTER::readVector3(L, 3);
    float length = 0.0f;
    const bool lengthUsable = scriptQueryDistance(L, 4, query, length);
    Collector collector;
    filterScriptQuery(collector, rayQueryMask(L));
    if (lengthUsable && isUsableVector(origin) && isUsableVector(direction))
    {
        // The scope covers the world's test alone and ends before the result tables are built.
        IteratorInvalidationChecker::Scope iterating;
        world->rayTest(ZEPH::Ray(origin, direction), length, collector);
    }
    return pushQueryHits(L, collector);
}

// "shapeCast" and "shapeCastAll": self, collider, position, rotation, direction [, distance [, mask]].
template <typename Collector>
int runScriptShapeCast(lua_State* L, const char* query)
{
    const ScriptShapeQuery shape = readScriptShapeQuery(L);
    const ZEPH::Vector3 direction = LUA_REGISTER::readVector3(L, 5);
    float distance = 0.0f;
    const bool distanceUsable = scriptQueryDistance(L, 6, query, distance);
    Collector collector;
    filterScriptQuery(collector, shapeQueryMask(L, 7, true));
    if (shape.usable() && distanceUsable && isUsableVector(direction))
    {
        IteratorInvalidationChecker::Scope iterating;
        const btQuaternion turn = toBullet(shape.rotation);
        const btTransform from(turn, toBullet(shape.position));
        // Both ends share one rotation, so the shape slides without turning. From (1, 0, 0) along
        // (0, 0, 2) with distance 5 it ends at (1, 0, 5).
        const btTransform to(turn, toBullet(shape.position + unitOrAsGiven(direction) * distance));
        shape.world->sweepTest(shape.collider.shape.get(), from, to, collector, 0.0f);
    }
    return pushQueryHits(L, collector);
}

int scriptCreatePointJoint(lua_State* L)
{
    PhysicsWorld* world = LUA_REGISTER::readSelf<PhysicsWorld>(L);
    // Scripts pass instances; the owner link finds the part for each before the world joins them.
    // The script gets no value back.
    BasePart* a = physicsOwnerLink().partOf(LUA_REGISTER::ObjectConversion<Instance>::read(L, 2));
    BasePart* b = physicsOwnerLink().partOf(LUA_REGISTER::ObjectConversion<Instance>::read(L, 3));
    world->createPointJoint(a, b);
    return 0;
}

// Expects the result table on top of the stack and leaves it there, as lua_setfield pops the
// vector's table.
void setResultVector(lua_State* L, const char* key, const ZEPH::Vector3& value)
{
    LUA_REGISTER::pushVector3Table(L, value);
    lua_setfield(L, -2, key);
}

template <typename Result>
void createPathResultTable(lua_State* L, const Result& result)
{
    ZEPH_PROFILE_NAMED("QUADRON::PhysicsWorld::createResultTable");
    lua_createtable(L, 0, 5);
    result.target.pushToLua(L, -1);
    // A fraction of 1 means the whole path was free, so the table then has no normal or position;
    // the ratio is written either way. For a shape cast of distance 10, ratio 0.25 is a hit after
    // 2.5 units.
    if (result.hitFraction < 1.0f)
    {
        setResultVector(L, "normalOnHitObject", result.normal);
        setResultVector(L, "collidePos", result.position);
    }
    lua_pushnumber(L, result.hitFraction);
    lua_setfield(L, -2, "ratio");
}
}

int PhysicsWorld::raycast(lua_State* L) { return runScriptRay<ClosestCollisionTest<RayTestCallback>>(L, "raycast"); }

int PhysicsWorld::raycastAll(lua_State* L)
{
    return runScriptRay<NearestPerTargetCollisionTest<RayTestCallback>>(L, "raycastAll");
}

int PhysicsWorld::shapeCast(lua_State* L)
{
    return runScriptShapeCast<ClosestCollisionTest<SweepTestCallback>>(L, "shapeCast");
}

int PhysicsWorld::shapeCastAll(lua_State* L)
{
    return runScriptShapeCast<NearestPerTargetCollisionTest<SweepTestCallback>>(L, "shapeCastAll");
}

// "overlapShape": self, collider, position, rotation [, mask].
int PhysicsWorld::overlapShape(lua_State* L)
{
    const ScriptShapeQuery shape = readScriptShapeQuery(L);
    // One target can report several contact points; the collector keeps the deepest of them.
    NearestPerTargetCollisionTest<ContactTestCallback> collector;
    filterScriptQuery(collector, shapeQueryMask(L, 5, false));
    if (shape.usable())
    {
        IteratorInvalidationChecker::Scope iterating;
        const btTransform at(toBullet(shape.rotation), toBullet(shape.position));
        shape.world->contactTestShape(shape.collider.shape.get(), at, collector);
    }
    return pushQueryHits(L, collector);
}

void PhysicsWorld::createResultTable(lua_State* L, const RayTestResult& result) { createPathResultTable(L, result); }

void PhysicsWorld::createResultTable(lua_State* L, const SweepTestResult& result) { createPathResultTable(L, result); }

// Not the path queries' table: a contact has a depth (when it touches), no ratio, and its own keys.
void PhysicsWorld::createResultTable(lua_State* L, const ContactTestResult& result)
{
    ZEPH_PROFILE_NAMED("QUADRON::PhysicsWorld::createResultTable");
    lua_createtable(L, 0, 5);
    result.target.pushToLua(L, -1);
    // A distance of zero or more leaves just what the target writes; -0.2 gives depth 0.2.
    if (result.distance < 0.0f)
    {
        setResultVector(L, "collidePos", result.position);
        setResultVector(L, "normalOnSecondObject", result.normal);
        lua_pushnumber(L, -result.distance);
        lua_setfield(L, -2, "depth");
    }
}

void openPhysicsWorldScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(PhysicsWorld), "PhysicsWorld");
    LUA_REGISTER::class_def<PhysicsWorld>("PhysicsWorld", L)
        .function("raycast", &PhysicsWorld::raycast)
        .function("raycastAll", &PhysicsWorld::raycastAll)
        .function("shapeCast", &PhysicsWorld::shapeCast)
        .function("shapeCastAll", &PhysicsWorld::shapeCastAll)
        .function("overlapShape", &PhysicsWorld::overlapShape)
        .function("createPointJoint", &scriptCreatePointJoint);
}

void openPhysicsWorldScriptClassIfMissing(lua_State* L)
{
    // A global of another type counts as missing and is replaced by the class.
    const bool present = lua_getglobal(L, "PhysicsWorld") == LUA_TTABLE;
    lua_pop(L, 1);
    if (!present)
        openPhysicsWorldScriptClass(L);
}

void registerPhysicsWorldScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openPhysicsWorldScriptClass);
}
}
