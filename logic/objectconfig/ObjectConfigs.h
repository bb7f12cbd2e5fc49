#pragma once

#include "engine/memory/String.h"
#include "logic/objectconfig/EntityConfigFields.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
class ConfigTableReader;

// The part shared by entity, dropped-item and missile configurations. Its keys are read by the
// object code, which does not exist yet; it has no fields of its own so far.
struct ObjectConfig
{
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
