/*
 * Fills the configuration structs from a script table, one key for each field, through
 * ConfigTableReader. Each readKeys covers only the fields its own kind adds; the keys shared by
 * all kinds go through ObjectConfig's own readers. Entity and car fields are read by expanding the
 * same field lists that declare them, so declaration and reading stay in step.
 */
#include "logic/objectconfig/ObjectConfigs.h"

#include "logic/configtable/ConfigTableReader.h"

#include <lua.hpp>

namespace QUADRON
{
void DropItemConfig::readKeys(const ConfigTableReader& table)
{
    table.read("pickedRadius", pickedRadius);
}

void MissileConfig::readKeys(const ConfigTableReader& table)
{
    table.read("moveAcc", moveAcc);
    table.read("rotateSpeed", rotateSpeed);
    table.read("followTarget", followTarget);
    table.read("isPitch", isPitch);
    table.read("canHitOwner", canHitOwner);
    table.read("canHitRider", canHitRider);
    table.read("lifeTime", lifeTime);
    table.read("vanishTime", vanishTime);
    table.read("collideBlock", collideBlock);
    table.read("collideEntity", collideEntity);
    table.read("collidePart", collidePart);
    table.read("hitInterval", hitInterval);
    table.read("vanishShow", vanishShow);
    table.read("initShow", initShow);
    table.read("startWithMoveAcc", startWithMoveAcc);
    table.read("enableMoveSpeedLimitMotionY", enableMoveSpeedLimitMotionY);
    table.read("enablePhysicalSimulation", enablePhysicalSimulation);
    table.read("physicalWeight", physicalWeight);
    table.read("physicalFriction", physicalFriction);
    table.read("physicalCollisionAttenuationCoefficient", physicalCollisionAttenuationCoefficient);
}

void EntityConfig::readKeys(const ConfigTableReader& table)
{
// #field turns the field's name into its key, so adding an entry to a list both declares and reads
// it, and renaming one also renames the key scripts must use.
#define QUADRON_READ_ENTITY_FIELD(field, value) table.read(#field, field);
    QUADRON_ENTITY_CONFIG_BOOL_FIELDS(QUADRON_READ_ENTITY_FIELD)
    QUADRON_ENTITY_CONFIG_INT_FIELDS(QUADRON_READ_ENTITY_FIELD)
    QUADRON_ENTITY_CONFIG_FLOAT_FIELDS(QUADRON_READ_ENTITY_FIELD)
    QUADRON_ENTITY_CONFIG_TEXT_FIELDS(QUADRON_READ_ENTITY_FIELD)
    if (table.pushSubtable("carConfig"))
    {
        lua_State* L = table.getState();
        const ConfigTableReader car(L, -1);
        CarConfig& carFields = carConfig;
#define QUADRON_READ_CAR_FIELD(field, value) car.read(#field, carFields.field);
        QUADRON_CAR_CONFIG_FIELDS(QUADRON_READ_CAR_FIELD)
        lua_pop(L, 1);
    }
#undef QUADRON_READ_CAR_FIELD
#undef QUADRON_READ_ENTITY_FIELD
}
}
