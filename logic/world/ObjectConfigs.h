#pragma once

#include "engine/actor/ActorObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/world/EntityConfigFields.h"
#include "logic/world/EntityProp.h"
#include "logic/world/EntityRidePos.h"
#include "logic/world/Trigger.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct lua_State;

namespace QUADRON
{
class ConfigTableReader;
class BuffConfigManager;
class EntityConfigManager;

// The part shared by entity, dropped-item and missile configurations, and shared in turn by
// every object of the configuration. The members are destroyed in reverse order: the collider
// (its transform, then its share of the shape), the triggers, then the full name.
struct ObjectConfig
{
    std::int32_t id = 0;
    ZEPH::String fullName;
    std::int32_t viewDistance = 64;
    std::int32_t alphaDistance = 64;
    std::int32_t collisionCamp = 0;
    bool collision = false;
    bool checkObjectCollision = true;
    bool checkPartCollision = true;
    bool checkTerrainCollision = true;
    bool checkBlockCollision = true;
    bool checkStaticCollisionBox = false;
    bool checkGroundWhenCollisionMargin = false;
    bool checkCollisionObjectCollision = true;
    bool pushable = false;
    bool autoRotateColliderBox = false;
    bool rotateNearBoxAngle = false;
    bool rotateFree = false;
    bool rotateCheckCollide = false;
    bool useStaticCollider = false;
    std::int32_t moveNodeMode = 0;
    std::int32_t collisionGroup = 0;
    std::int32_t collisionMask = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float scaleZ = 1.0f;
    // Null unless the configuration has "triggers".
    std::shared_ptr<const TriggerTable> triggers;
    // A box 0.99 wide, 1.8 high and 0.99 deep standing on the object's position.
    ColliderConfig collider = defaultCollider();

    static ColliderConfig defaultCollider();

    // The object keys that the entity, drop-item and missile parsers share; the collider and
    // "triggers" (readTriggers) each parser reads in its own place.
    void readObjectKeys(const ConfigTableReader& table);
    // The collider keys of the table; absent ones keep the collider as it is.
    void readCollider(const ConfigTableReader& table);
    // Replaces the trigger table with the table's "triggers" (none without).
    void readTriggers(const ConfigTableReader& table);
};

// The property changes of one buff: (position, value) pairs, where the position is the
// property's place among all the values of EntityProp in declaration order. Each list follows
// that order; applying adds the values, removing subtracts them.
struct BuffConfig
{
    struct IntEntry
    {
        std::int32_t position = 0;
        std::int32_t value = 0;
    };
    struct FloatEntry
    {
        std::int32_t position = 0;
        float value = 0.0f;
    };

    std::vector<IntEntry> intEntries;
    std::vector<FloatEntry> floatEntries;

    // Resets the manager's buff of the id (the table grown to hold it) and fills it with every
    // property key the table gives. True when it gave one; otherwise the slot is left empty.
    // False, logged, for an id the manager refuses.
    static bool parse(BuffConfigManager& manager, std::int64_t id, const ConfigTableReader& table);
};

struct DropItemConfig : ObjectConfig
{
    float pickedRadius = 2.0f;

    void readKeys(const ConfigTableReader& table);
};

struct MissileConfig : ObjectConfig
{
    float moveAcc = 0.0f;
    float rotateSpeed = 0.0f;
    bool followTarget = false;
    bool isPitch = false;
    bool canHitOwner = false;
    bool canHitRider = false;
    std::int32_t lifeTime = 100;
    std::int32_t vanishTime = 0;
    std::int32_t collideBlock = 1;
    std::int32_t collideEntity = 1;
    std::int32_t collidePart = 1;
    std::int32_t hitInterval = 10;
    bool vanishShow = false;
    bool initShow = false;
    bool startWithMoveAcc = false;
    bool enableMoveSpeedLimitMotionY = true;
    bool enablePhysicalSimulation = false;
    float physicalWeight = 0.1f;
    float physicalFriction = 0.01f;
    float physicalCollisionAttenuationCoefficient = 0.9f;

    void readKeys(const ConfigTableReader& table);
};

struct CarConfig
{
    QUADRON_CAR_CONFIG_FIELDS(QUADRON_DECLARE_CONFIG_FIELD)
};

struct EntityConfig : ObjectConfig
{
    using RidePos = EntityRidePos;

    QUADRON_ENTITY_CONFIG_FIELDS(QUADRON_DECLARE_CONFIG_FIELD)
    EntityProp prop;
    std::vector<RidePos> ridePos;
    std::vector<ZEPH::ActorObject::AttachPointConfig> attachPoints;
    CarConfig carConfig;
    ZEPH::Color dieInColor{1.0f, 0.4f, 0.0f, 1.0f};
    ZEPH::Color hurtInColor{1.0f, 0.4f, 0.0f, 1.0f};

    // Resets the manager's configuration of the id in place (the table grown to hold it) and
    // reads the table into it. False, logged, for an id the manager refuses.
    static bool parse(EntityConfigManager& manager, std::int64_t id, const ConfigTableReader& table);
    // "r", "g", "b" and "a" from 0 to 255 as 0 to 1; a missing component is 0.
    static ZEPH::Color parseColor(const ConfigTableReader& table);

    // The defaults that scripts list, written into the table at index of L by plain field
    // assignments: the entity's own keys; the property keys with their defaults, their types
    // (1 float, 0 integer) and their numbers within their types.
    static void writeDefaultKeys(lua_State* L, int table);
    static void writePropDefaults(lua_State* L, int table);
    static void writePropTypes(lua_State* L, int table);
    static void writePropIndices(lua_State* L, int table);

private:
    void readAttachPoints(const ConfigTableReader& table, std::map<ZEPH::String, std::int32_t>& places);
    void readRidePositions(const ConfigTableReader& table, const std::map<ZEPH::String, std::int32_t>& places);
};
}
