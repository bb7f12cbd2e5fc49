#pragma once

#include "engine/memory/String.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/world/Trigger.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
// The configuration of one block id, as a game script defines it. Held by shared pointers: the
// manager's table holds one, users may hold more.
struct BlockConfig
{
    // A unit cube filling the block's cell.
    BlockConfig();

    // Every field back to its default, in place: texts and the collider keep their storage.
    void resetToDefaults();

    std::int32_t id = 0;
    ZEPH::String fullName;
    float explosionResistance = 0.0f;
    float miningHardness = 0.0f;
    ColliderConfig collider;
    bool clickPenetrate = false;
    bool blockObjectOnCollision = true;
    bool blockCameraOnCollision = true;
    bool flammable = false;
    float spring = 0.0f;
    float bounceHeight = 0.0f;
    bool canSwim = false;
    bool fall = false;
    bool needSave = false;
    float maxSpeed = 999999.0f;
    float maxFallSpeed = 1.5f;
    float climbSpeed = 0.0f;
    std::int32_t climbDirType = 2;
    float disBetweenLadder = 0.5f;
    bool abutAgainstCollision = true;
    bool enableEditorBuilding = true;
    bool collidableWithObj = true;
    bool cullAdjacency = false;
    bool ignoreSkybox = false;
    std::int32_t blockGroup = 0;
    bool noRenderWhenAdjacency = false;
    // Null unless the configuration has "triggers".
    std::shared_ptr<const TriggerTable> triggers;
};
}
