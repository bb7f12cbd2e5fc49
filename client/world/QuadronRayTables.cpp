/*
 * Answers script queries about what the mouse, a screen point or a ray hits, as fields of a Lua
 * table. The table is pushed before the checks on world, map and camera, so an early return leaves
 * an empty table rather than nothing. getHitInfo reads the mouse-over record, while the other
 * queries work from the camera ray or from given positions. The small setters expect the table on
 * top of the stack and leave it there, so they can be called in a row.
 */
#include "client/world/Quadron.h"

#include "client/entity/EntityClient.h"
#include "client/world/ActorMeshPick.h"
#include "client/world/MainCamera.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/PersonViews.h"
#include "client/world/QuadronScriptFields.h"
#include "client/world/WorldClient.h"
#include "engine/math/Quaternion.h"
#include "engine/script/VectorTables.h"
#include "logic/instance/InstanceReference.h"
#include "logic/physics/CollisionTestResults.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/bindings/BlockPosLuaValue.h"
#include "logic/world/bindings/MapInstanceScriptClass.h"

#include <lua.hpp>

#include <cmath>

namespace QUADRON
{
namespace
{
using ScriptFields::logicToScreen;
using ScriptFields::setInteger;
using ScriptFields::setNumber;

constexpr float RadiansToDegrees = 57.29577f;
// Half the height band around the eye that counts as the head.
constexpr float HeadHalfHeight = 0.25f;

// The pushed value moves the table to index -2, and lua_setfield pops the value again. Lua copies
// the text, so the caller's string may go away afterwards.
void setString(lua_State* L, const char* key, const char* value)
{
    lua_pushstring(L, value);
    lua_setfield(L, -2, key);
}

void setVector(lua_State* L, const char* key, const ZEPH::Vector3& value)
{
    LUA_REGISTER::pushVector3Table(L, value);
    lua_setfield(L, -2, key);
}

void setBlockPos(lua_State* L, const char* key, const std::int32_t (&pos)[3])
{
    LUA_REGISTER::LuaValue<BlockPos>::push(L, BlockPos{pos[0], pos[1], pos[2]});
    lua_setfield(L, -2, key);
}

void setInstance(lua_State* L, const char* key, Instance* instance)
{
    LUA_REGISTER::pushInstance(L, instance);
    lua_setfield(L, -2, key);
}

// A design-resolution position in window pixels, through the engine GUI; unchanged without it.
// Pitch, yaw and roll in degrees of the turn from +x onto the direction.
void setAnglesOfDirection(lua_State* L, const ZEPH::Vector3& direction)
{
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    // Only the direction counts here, as seen from +x: a direction of (1, 0, 0) needs no turn and
    // gives three zero angles.
    ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(1.0f, 0.0f, 0.0f), direction).toEulerAngles(pitch, yaw, roll);
    setNumber(L, "trajectoryYaw", yaw);
    setNumber(L, "roll", roll);
    setNumber(L, "pitch", pitch);
}

// "hitType", "type", the id under its key (none without a key) and "hitPos".
void setHitKind(lua_State* L, lua_Integer hitType, const char* type, const char* idKey, std::int64_t id,
                const ZEPH::Vector3& hitPos)
{
    setInteger(L, "hitType", hitType);
    setString(L, "type", type);
    if (idKey != nullptr)
        setInteger(L, idKey, id);
    setVector(L, "hitPos", hitPos);
}

// Only a client entity has a render eye. Any other entity is measured at its position, which then
// also becomes the middle of the head band in the ray result.
ZEPH::Vector3 eyeOf(const Entity& entity)
{
    if (const auto* client = dynamic_cast<const EntityClient*>(&entity))
        return client->getRenderEyePos(1.0f);
    return entity.getPosition();
}
}

// A key marks the kinds that name an object. For those a null target turns the answer into a miss,
// while a block has no key and is reported from the record alone.
void Quadron::getHitInfo(lua_State* L)
{
    const MouseOverInfo& record = getMouseOver();
    lua_newtable(L);
    QUADRON::Instance* target = nullptr;
    const char* key = nullptr;
    const char* type = "MISS";
    bool withWorldPos = true;
    switch (record.kind)
    {
    case MouseOverInfo::Block:
        type = "BLOCK";
        setBlockPos(L, "blockPos", record.blockPos);
        break;
    case MouseOverInfo::EntityKind:
        target = getMouseOverEntity();
        key = "entity";
        type = "ENTITY";
        break;
    case MouseOverInfo::Item:
        // A removed item leaves the target null and so ends as a miss below, although the record
        // still names it.
        if (DropItem* item = getMouseOverItem(); item != nullptr && !item->isRemoved())
            target = item;
        key = "item";
        type = "ITEM";
        // For an item the table carries no "worldPos", so a script has to take the position from
        // the item itself.
        withWorldPos = false;
        break;
    case MouseOverInfo::Part:
        target = getMouseOverPart();
        key = "part";
        type = "PART";
        break;
    default:
        break;
    }
    // What the record names and the world no longer holds is a miss.
    if (record.kind == MouseOverInfo::Nothing || (key != nullptr && target == nullptr))
    {
        setString(L, "type", "MISS");
        return;
    }
    setString(L, "type", type);
    if (key != nullptr)
        setInstance(L, key, target);
    setVector(L, "normal", record.normal);
    setVector(L, "sideNormal", record.sideNormal);
    if (withWorldPos)
        setVector(L, "worldPos", record.worldPos);
}

void Quadron::getRayTraceResult(lua_State* L, const ZEPH::Vector2& screenPos, float distance, bool convert,
                                bool wantYaw, bool wantTrajectory, const std::vector<std::int32_t>& excludedEntityIds)
{
    getRayTraceResultAtInstance(L, screenPos, distance, convert, wantYaw, wantTrajectory, excludedEntityIds,
                                ZEPH::String(), {}, {});
}

// Fills the table in two parts: the aim fields, which need only the camera ray, and then the hit
// fields from the ray test. A caller may thus find "duration", the yaw or the trajectory without
// any hit. The view entity is required only for a trajectory, which can start at its eye.
void Quadron::getRayTraceResultAtInstance(lua_State* L, const ZEPH::Vector2& screenPos, float distance, bool convert,
                                          bool wantYaw, bool wantTrajectory,
                                          const std::vector<std::int32_t>& excludedEntityIds,
                                          const ZEPH::String& meshFilter,
                                          const std::vector<ZEPH::String>& excludedScriptNames,
                                          const std::vector<std::int64_t>& excludedRuntimeIds)
{
    lua_newtable(L);
    if (world == nullptr || curMap == nullptr || (wantTrajectory && viewEntity == nullptr))
        return;
    const ZEPH::Vector2 screen = convert ? logicToScreen(screenPos) : screenPos;
    ZEPH::Ray ray;
    if (!mainCameraRay(screen, ray))
        return;
    setInteger(L, "duration", 500);
    const std::int32_t view = getPersonView();
    // In the front view the direction is reversed for the yaw and the trajectory angles only. The
    // farthest point, the trajectory start and the ray test keep the camera's own direction.
    const ZEPH::Vector3 d = view == PersonViews::Front ? -ray.direction : ray.direction;
    const ZEPH::Vector3 farthest = ray.getPoint(distance);
    if (wantTrajectory)
    {
        // The start lies two units along the ray and is then lowered by 0.1: from behind, an eye
        // at (0, 1.6, 0) and a ray along +x give (2, 1.5, 0).
        const ZEPH::Vector3 start = (view == PersonViews::Behind ? viewEntity->getRenderEyePos(1.0f) : ray.origin) +
                                    ray.direction * 2.0f;
        setVector(L, "trajectoryPos", start - ZEPH::Vector3(0.0f, 0.1f, 0.0f));
        setAnglesOfDirection(L, d);
        setVector(L, "oPosition", farthest);
    }
    // Yaw is 0 along +z, -90 along +x and 90 along -x. It is not wrapped, so directions between -x
    // and -z run from -270 to -180.
    if (wantYaw)
        setNumber(L, "yaw", std::atan2(d.z, d.x) * RadiansToDegrees - 90.0f);

    const ScreenRayTestResult result =
        rayTestOnScreen(screen, distance, excludedEntityIds, meshFilter, excludedScriptNames, excludedRuntimeIds);
    // The flags are tried in a fixed order, entity, block, part, instance, terrain, and the first
    // one set decides the answer. The numbers and names written here are what scripts tell hits
    // apart by.
    if (result.hitEntity)
    {
        // The test returns an id, which is looked up again here. If the object is gone, or is
        // neither an entity nor a drop item, no hit field is written and "hitType" stays absent.
        Object* object = world->getObject(result.entityId);
        if (const Entity* entity = object != nullptr ? object->asEntity() : nullptr)
        {
            setHitKind(L, 2, "ENTITY", "objID", entity->getObjID(), result.hitPos);
            const float eyeY = eyeOf(*entity).y;
            // The head is a band of 0.25 either side of the eye height, ends included: with the
            // eye at 1.6 a hit from 1.35 to 1.85 counts. Only the height is compared.
            lua_pushboolean(L, result.hitPos.y >= eyeY - HeadHalfHeight && result.hitPos.y <= eyeY + HeadHalfHeight);
            lua_setfield(L, -2, "hitHead");
            setVector(L, "meshBoxMin", result.meshBoxMin);
            setVector(L, "meshBoxMax", result.meshBoxMax);
            setString(L, "bodyPartName", result.bodyPartName.c_str());
            setString(L, "meshName", result.meshName.c_str());
        }
        else if (object != nullptr && object->asDropItem() != nullptr)
        {
            setHitKind(L, 4, "DROPITEM", "objID", object->getObjID(), result.hitPos);
        }
    }
    else if (result.hitBlock)
    {
        setInteger(L, "hitType", 1);
        setString(L, "type", "BLOCK");
        setBlockPos(L, "blockPos", result.blockPos);
        setInteger(L, "blockID", curMap->getBlockId(BlockPos{result.blockPos[0], result.blockPos[1], result.blockPos[2]}));
        setVector(L, "sideNormal", result.sideNormal);
        setVector(L, "worldPos", result.hitPos);
        setVector(L, "hitPos", result.hitPos);
    }
    else if (result.hitPart)
        setHitKind(L, 5, "PART", "partId", result.partId, result.hitPos);
    else if (result.hitInstance)
        setHitKind(L, 6, "INSTANCE", "instanceId", result.instanceId, result.hitPos);
    else if (result.hitTerrain)
        setHitKind(L, 7, "TERRAIN", nullptr, 0, result.hitPos);
    else if (distance > 0.0f)
    {
        // "EMPTY" needs a positive distance. With zero or less, a ray that hits nothing leaves
        // both "hitType" and "type" unset.
        setInteger(L, "hitType", 3);
        setString(L, "type", "EMPTY");
        setVector(L, "farthest", farthest);
    }
}

void Quadron::getClosestRayTraceResult(lua_State* L, const ZEPH::Vector3& from, const ZEPH::Vector3& to,
                                       float distance)
{
    lua_newtable(L);
    if (curMap == nullptr)
        return;
    RayTestResult hit;
    const bool found = curMap->rayCast(from, to, distance, hit);
    pushRayCastResult(L, found, hit);
}

// Casts twice: first from the camera to find the point under the screen position, then from the
// given position towards that point. The second answer can therefore be something that stands
// between the two.
void Quadron::getRayResultBetweenPosAndScreen(lua_State* L, const ZEPH::Vector3& position,
                                              const ZEPH::Vector2& screenPos, float distance)
{
    ZEPH::Ray ray;
    if (!mainCameraRay(screenPos, ray))
    {
        // Pushed only on this path, since getClosestRayTraceResult pushes a table of its own.
        lua_newtable(L);
        return;
    }
    const ScreenRayTestResult result = rayTestOnScreen(screenPos, distance, {}, ZEPH::String(), {}, {});
    // Only a block or an entity hit fixes the target. When the ray meets a part, an instance or
    // terrain, the point at full distance is used instead.
    const ZEPH::Vector3 target = result.hitBlock || result.hitEntity ? result.hitPos : ray.getPoint(distance);
    getClosestRayTraceResult(L, position, target, distance);
}

void Quadron::getAiRayResult(lua_State* L, const ZEPH::Vector3& from, const ZEPH::Vector3& to)
{
    lua_newtable(L);
    setAnglesOfDirection(L, (to - from).normalisedCopy());
}

// The position is always taken as logical and converted, unlike the ray queries that leave this to
// a flag.
void Quadron::getRaycastDirection(lua_State* L, const ZEPH::Vector2& position)
{
    lua_newtable(L);
    ZEPH::Ray ray;
    if (world == nullptr || curMap == nullptr || !mainCameraRay(logicToScreen(position), ray))
        return;
    const ZEPH::Vector3 d = getPersonView() == PersonViews::Front ? -ray.direction : ray.direction;
    setVector(L, "direction", d.normalisedCopy());
}

bool Quadron::isRayTraceMeshInTheSameBodyPart(const ZEPH::Vector2& screenPos, const ZEPH::String& bodyPartName,
                                              const ZEPH::String& meshName, std::int32_t objectId, bool convert)
{
    if (world == nullptr || curMap == nullptr || viewEntity == nullptr)
        return false;
    ZEPH::Ray ray;
    if (!mainCameraRay(convert ? logicToScreen(screenPos) : screenPos, ray))
        return false;
    // An unknown id gives a null object, which the cast passes on as null, so it is answered with
    // false like an object of another type.
    const auto* entity = dynamic_cast<const EntityClient*>(world->getObject(objectId));
    return rayTraceMesh && entity != nullptr && ActorMeshPick::rayHitsBodyPart(*entity, ray, bodyPartName, meshName);
}
}
