#pragma once

#include "engine/memory/String.h"
#include "logic/objectconfig/EntityConfigFields.h"
#include "logic/physics/ColliderConfig.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
class ConfigTableReader;

// One trigger of a configuration; its kinds derive from it and are deleted through it.
class Trigger
{
public:
    virtual ~Trigger() = default;
};

// A configuration's triggers by trigger type code (1 to 14 in use, entry 0 empty).
using TriggerLists = std::array<std::vector<std::unique_ptr<Trigger>>, 15>;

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
    std::unique_ptr<TriggerLists> triggers;
    // A box 0.99 wide, 1.8 high and 0.99 deep standing on the object's position.
    ColliderConfig collider = defaultCollider();

    static ColliderConfig defaultCollider();

    // The object keys that the entity, drop-item and missile parsers share; the collider and
    // "triggers" each parser reads in its own place.
    void readObjectKeys(const ConfigTableReader& table);
    // The collider keys of the table; absent ones keep the collider as it is.
    void readCollider(const ConfigTableReader& table);
};

struct BuffPropertyChange
{
    ZEPH::String property;
    float value = 0.0f;
};

struct BuffConfig
{
    std::vector<BuffPropertyChange> addedProperties;
    std::vector<BuffPropertyChange> multipliedProperties;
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
#define QUADRON_DECLARE_CAR_FIELD(field, value) float field = value;
    QUADRON_CAR_CONFIG_FIELDS(QUADRON_DECLARE_CAR_FIELD)
#undef QUADRON_DECLARE_CAR_FIELD
};

struct RidePosition
{
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    bool ctrl = false;
    ZEPH::String attachPoint;
};

struct AttachPoint
{
    ZEPH::String name;
    ZEPH::String bone;
    bool propagateScaling = false;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    bool alignWorldYAxis = false;
    bool matchActorOrientation = false;
    float rotation[3] = {0.0f, 0.0f, 0.0f};
};

struct EntityConfig : ObjectConfig
{
#define QUADRON_DECLARE_BOOL_FIELD(field, value) bool field = value;
#define QUADRON_DECLARE_INT_FIELD(field, value) std::int32_t field = value;
#define QUADRON_DECLARE_FLOAT_FIELD(field, value) float field = value;
#define QUADRON_DECLARE_TEXT_FIELD(field, value) ZEPH::String field = value;
    QUADRON_ENTITY_CONFIG_BOOL_FIELDS(QUADRON_DECLARE_BOOL_FIELD)
    QUADRON_ENTITY_CONFIG_INT_FIELDS(QUADRON_DECLARE_INT_FIELD)
    QUADRON_ENTITY_CONFIG_FLOAT_FIELDS(QUADRON_DECLARE_FLOAT_FIELD)
    QUADRON_ENTITY_CONFIG_TEXT_FIELDS(QUADRON_DECLARE_TEXT_FIELD)
#undef QUADRON_DECLARE_BOOL_FIELD
#undef QUADRON_DECLARE_INT_FIELD
#undef QUADRON_DECLARE_FLOAT_FIELD
#undef QUADRON_DECLARE_TEXT_FIELD
    CarConfig carConfig;
    std::vector<RidePosition> ridePos;
    std::vector<AttachPoint> attachPoints;

    // The own keys and those of "carConfig"; "ridePos" and "attachPoints" belong to the entity
    // code, whose readers fill them.
    void readKeys(const ConfigTableReader& table);
};
}
