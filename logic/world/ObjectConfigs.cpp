/*
 * Fills drop-item and missile configurations, and the part they share with entities, from a script
 * table. Each readKeys takes the shared object keys, the collider, the triggers and its own keys
 * from one table reader and writes them straight into the fields. Plain keys are not set back to a
 * default here, so the configuration must hold its defaults before reading starts.
 */
#include "logic/world/ObjectConfigs.h"

#include "engine/script/TableVisitor.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/physics/ColliderShapes.h"

namespace QUADRON
{
ColliderConfig ObjectConfig::defaultCollider()
{
    // The box is given by half extents: 0.495 makes it 0.99 wide and 0.9 makes it 1.8 high.
    // Raising the centre by the same 0.9 puts the bottom at the object's position and the top 1.8
    // above it.
    return {ColliderShapes::makeBox(btVector3(0.495f, 0.9f, 0.495f)),
            btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 0.9f, 0.0f))};
}

void ObjectConfig::readObjectKeys(const ConfigTableReader& table)
{
    table.read("id", id);
    table.read("fullName", fullName);
    table.read("viewDistance", viewDistance);
    table.read("alphaDistance", alphaDistance);
    table.read("collisionCamp", collisionCamp);
    table.read("collision", collision);
    table.read("checkObjectCollision", checkObjectCollision);
    table.read("checkPartCollision", checkPartCollision);
    table.read("checkTerrainCollision", checkTerrainCollision);
    table.read("checkBlockCollision", checkBlockCollision);
    table.read("checkStaticCollisionBox", checkStaticCollisionBox);
    table.read("checkGroundWhenCollisionMargin", checkGroundWhenCollisionMargin);
    table.read("checkCollisionObjectCollision", checkCollisionObjectCollision);
    table.read("pushable", pushable);
    table.read("autoRotateColliderBox", autoRotateColliderBox);
    table.read("rotateNearBoxAngle", rotateNearBoxAngle);
    table.read("rotateFree", rotateFree);
    table.read("rotateCheckCollide", rotateCheckCollide);
    table.read("useStaticCollider", useStaticCollider);
    table.read("moveNodeMode", moveNodeMode);
    // Stored as given; Object works out the filter. With both at 0, legacy filtering uses a fixed
    // pair picked by useStaticCollider, while the new filtering turns group 0 into 1 and derives
    // the mask from the collision matrix.
    table.read("collisionGroup", collisionGroup);
    table.read("collisionMask", collisionMask);
    table.read("scaleX", scaleX);
    table.read("scaleY", scaleY);
    table.read("scaleZ", scaleZ);
}

void ObjectConfig::readCollider(const ConfigTableReader& table)
{
    // The collider parser takes a visitor, so the reader's table is wrapped again by state and
    // index; the table must still be at that stack index.
    const LUA_REGISTER::TableVisitor config(table.getState(), table.getIndex());
    ColliderConfig::ParseFromConfig(config, collider);
}

void ObjectConfig::readTriggers(const ConfigTableReader& table)
{
    // The pointer is swapped, so whoever still holds the previous table keeps it unchanged.
    triggers = Trigger::parseTriggers(table);
}

void DropItemConfig::readKeys(const ConfigTableReader& table)
{
    table.read("pickedRadius", pickedRadius);
    readObjectKeys(table);
    readCollider(table);
    readTriggers(table);
}

void MissileConfig::readKeys(const ConfigTableReader& table)
{
    readObjectKeys(table);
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
    readTriggers(table);
    readCollider(table);
}
}
