/*
 * Runs an entity's end-of-tick checks and reports changes in the blocks it stands in, stands on or
 * touches. A still entity takes a short path; otherwise the move status is updated first, then
 * come the block, entity, enter, region and part checks, and last the inputs and position are
 * stored for the next tick. The checks work by comparing against what the previous one remembered:
 * the block id and cell, the collidable underfoot and the map of touched blocks. Triggers fire
 * only in a server world, while the entity events for standing in or on a block go out on either
 * side.
 */
#include "engine/config/GlobalProperty.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Math.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/Trigger.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
// How far around its box the entity reaches blocks, and the contact distance that counts.
constexpr float BlockTouchReach = 0.04f;
constexpr float BlockTouchDistance = 0.02f;

// Triggers and the block-touch check belong to the world that decides: never the client's.
bool isServerWorld(const World* world) { return world != nullptr && !world->isClient(); }

std::shared_ptr<BlockConfig> blockConfigOfId(const World* world, std::int32_t id)
{
    // The result is null without a world or its block manager; fireBlockTriggers accepts that and
    // does nothing.
    BlockConfigManager* configs = world != nullptr ? world->getBlockConfigManager() : nullptr;
    return configs != nullptr ? configs->getConfig(id, false) : nullptr;
}

void fireBlockTriggers(const BlockConfig* block, Trigger::Type type, Entity& entity, const BlockPos& cell)
{
    if (block != nullptr)
        Trigger::fire(block->triggers, type, entity.getWorld(), &entity, nullptr, &cell, 0.0f);
}

bool isBlockCheckDisabled()
{
    const ZEPH::GlobalProperty* table = ZEPH::GlobalProperty::Instance();
    return table != nullptr && table->getBoolProperty("DisableCheckBlockTouch");
}

std::int32_t cellCeil(float value) { return ZEPH::Math::FloorToInt(std::ceil(double(value))); }
}

// Most entities stand still: their late tick reads the fields it tests side by side and calls
// nothing, where the full path below asks each check in turn.
inline bool Entity::finishLateTickStandingStill()
{
    const EntityConfig& settings = *config;
    const bool onMap = getMap() != nullptr;
    // Each condition here stands for work in lateTickChecks. A check added there needs its
    // condition here too, or entities standing still will skip it.
    if (isMoving || recheckTouch || recheckRegions || settings.checkPartTouchEvent ||
        (onMap && settings.checkEnterEvent) || hasMoved())
        return false;
    const bool statusChecked = onMap && settings.checkMoveStatus;
    if ((statusChecked && moveStatus != 2) || !(lastCollidableUnderfoot.target == collidableUnderfoot.target))
        return false;
    // What updateEntityMoveStatus does before it leaves for an entity that did not move.
    if (statusChecked)
        fallStartY = onGround ? -1 : std::max(fallStartY, entityBlockPos().y);
    forwardInput = 0.0f;
    strafeInput = 0.0f;
    lastPos = getPosition();
    return true;
}

void Entity::lateTick()
{
    const auto tickLate = [this] {
        Object::lateTick();
        if (!finishLateTickStandingStill())
            lateTickChecks();
    };
    // The scope is built only while profiling: an idle one is a stack object that every still
    // entity of a map would set up and test for nothing.
    if (ZEPH::SwitchableProfiler::IsEnabled()) [[unlikely]]
    {
        ZEPH_PROFILE_NAMED("QUADRON::Entity::lateTick");
        tickLate();
        return;
    }
    tickLate();
}

void Entity::lateTickChecks()
{
    bool moved = hasMoved();
    if (getMap() != nullptr && updateEntityMoveStatus(moved))
        moved = hasMoved();
    // Worked out before checkBlockOn overwrites lastCollidableUnderfoot, because the instance and
    // entity checks further down still need the answer.
    const bool underfootChanged = !(lastCollidableUnderfoot.target == collidableUnderfoot.target);
    if (moved || underfootChanged || recheckTouch)
    {
        // Cleared before the checks run, so a request made by one of their handlers stays set for
        // the next tick.
        recheckTouch = false;
        if (getMap() != nullptr && config->checkTouchEvent && config->checkBlockTouchEvent)
        {
            if (underfootChanged)
                checkBlockOn();
            checkBlockIn();
            checkBlockTouch();
        }
        // A recheck request alone repeats the block checks but not these.
        if ((moved || underfootChanged) && getMap() != nullptr)
        {
            // A nonzero mask replaces the entity touch check with the instance one, and does so
            // even when checkTouchEvent is off.
            if (prop.newTouchCollisionMask != 0)
                checkInstanceTouchs();
            else if (config->checkTouchEvent && config->checkEntityTouchEvent)
                checkEntityTouch();
        }
    }
    if (getMap() != nullptr && config->checkEnterEvent)
        checkEntityEnter();
    if (moved || recheckRegions)
    {
        recheckRegions = false;
        const World* world = getWorld();
        const bool clientWorld = world != nullptr && world->isClient();
        // On a client only the controlled entity tests regions.
        if (getMap() != nullptr && config->checkTouchEvent && (!clientWorld || isControl()))
            checkInRegions();
    }
    if (getMap() != nullptr && config->checkPartTouchEvent)
        checkPartTouchEvent();
    updateMoveInputs();
    lastPos = getPosition();
    solveTouch();
}

void Entity::updateMoveInputs()
{
    // A standing entity has no inputs: the turn is not worth working out.
    if (!isMoving)
    {
        forwardInput = 0.0f;
        strafeInput = 0.0f;
        return;
    }
    forwardInput = lastMoveInput.z;
    strafeInput = lastMoveInput.x;
    // Without a recorded input, the wished world movement is turned into the entity's own axes by
    // its yaw. At yaw 90 the sine is 1 and the cosine about 0, so a wish of x = -0.2, z = 0 gives
    // forward 0.2 and strafe 0.
    if (lastMoveInput == ZEPH::Vector3::ZERO)
    {
        const float yaw = getYaw() * 0.017453292f;
        const float s = std::sin(yaw);
        const float c = std::cos(yaw);
        strafeInput = s * lastWishMove.z + c * lastWishMove.x;
        forwardInput = c * lastWishMove.z - s * lastWishMove.x;
    }
}

void Entity::checkBlockIn()
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::checkBlockIn");
    MapInstance* map = getMap();
    if (map == nullptr || isRemoved())
        return;
    const BlockPos cell = entityBlockPos();
    const auto id = static_cast<std::int32_t>(map->getBlockId(cell));
    // Moving between cells with the same block id counts as no change. The stored cell then stays
    // the one where that id was first met, and BLOCK_OUT later receives that cell.
    if (id == inBlockId)
        return;
    const std::int32_t old = inBlockId;
    // Stored before any trigger or event, so a handler that leads back here does not report the
    // same change again.
    inBlockId = id;
    World* world = getWorld();
    if (isServerWorld(world))
    {
        const BlockPos left{inBlockPos[0], inBlockPos[1], inBlockPos[2]};
        fireBlockTriggers(blockConfigOfId(world, old).get(), Trigger::BLOCK_OUT, *this, left);
        fireBlockTriggers(blockConfigOfId(world, id).get(), Trigger::BLOCK_IN, *this, cell);
    }
    callEntityEvent("inBlockChanged", old, id);
    inBlockPos[0] = cell.x;
    inBlockPos[1] = cell.y;
    inBlockPos[2] = cell.z;
}

void Entity::checkBlockOn()
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::checkBlockOn");
    if (getMap() == nullptr || isRemoved())
        return;
    // Copies: a trigger or handler may move the entity, and with it what stands under it.
    const ContactTestResult now = collidableUnderfoot;
    const ContactTestResult last = lastCollidableUnderfoot;
    const bool nowOnBlock = now.target.getKind() == TestTarget::Block;
    const bool lastOnBlock = last.target.getKind() == TestTarget::Block;
    // Nothing to report when no block is involved or the same block is still underfoot; the fresh
    // contact is stored all the same.
    if ((!nowOnBlock && !lastOnBlock) || (nowOnBlock && lastOnBlock && now.target == last.target))
    {
        lastCollidableUnderfoot = now;
        return;
    }
    const bool server = isServerWorld(getWorld());
    // The id of the block under a block target, its triggers of the type fired first.
    const auto blockIdFiring = [&](const ContactTestResult& underfoot, Trigger::Type type) {
        const BlockPos& cell = underfoot.target.getBlockPos();
        const std::shared_ptr<BlockConfig> block = blockConfigAt(cell);
        if (server)
            fireBlockTriggers(block.get(), type, *this, cell);
        return block->id;
    };
    const std::int32_t oldId = lastOnBlock ? blockIdFiring(last, Trigger::BLOCK_LEAVE) : 0;
    const std::int32_t newId = nowOnBlock ? blockIdFiring(now, Trigger::BLOCK_ON) : 0;
    // Stepping between two blocks of one id fires the leave and on triggers but not this event. Id
    // 0 stands for not being on a block.
    if (oldId != newId)
        callEntityEvent("onBlockChanged", oldId, newId);
    lastCollidableUnderfoot = now;
}

void Entity::checkBlockTouch()
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::checkBlockTouch");
    MapInstance* map = getMap();
    if (isBlockCheckDisabled() || map == nullptr || isRemoved() || !isServerWorld(getWorld()))
        return;
    const ZEPH::Box box = getBoundingBox();
    if (!box.isValid)
        return;

    // Events are sent after the scans, so a handler cannot disturb touchedBlocks while it is being
    // walked.
    std::vector<BlockPos> touching;
    {
        ZEPH_PROFILE_NAMED("EntityTouchBlocks");
        btCollisionObject* collider = getCollisionObject();
        // The upper bounds are exclusive. A box from x = 1.0 to 1.6 gives floor(0.96) = 0 and
        // ceil(1.64) = 2, so columns 0 and 1 are tested, including the neighbour it merely
        // borders.
        const std::int32_t lowX = ZEPH::Math::FloorToInt(box.vMin.x - BlockTouchReach);
        const std::int32_t highX = cellCeil(box.vMax.x + BlockTouchReach);
        const std::int32_t lowY = std::max(0, ZEPH::Math::FloorToInt(box.vMin.y - BlockTouchReach));
        const std::int32_t highY = cellCeil(box.vMax.y + BlockTouchReach);
        const std::int32_t lowZ = ZEPH::Math::FloorToInt(box.vMin.z - BlockTouchReach);
        const std::int32_t highZ = cellCeil(box.vMax.z + BlockTouchReach);
        for (std::int32_t x = lowX; x < highX && collider != nullptr; ++x)
            for (std::int32_t z = lowZ; z < highZ; ++z)
                for (std::int32_t y = lowY; y < highY; ++y)
                {
                    const BlockPos cell{x, y, z};
                    if (!blockConfigAt(cell)->blockObjectOnCollision)
                        continue;
                    BooleanCollisionTest<ContactTestCallback> contact;
                    contact.m_closestDistanceThreshold = BlockTouchDistance;
                    map->getPhysicsWorld().contactTestBlock(collider, cell, contact);
                    if (!contact.hit)
                        continue;
                    // A new contact stays silent until the next check finds it again.
                    const auto [entry, inserted] = touchedBlocks.try_emplace(cell, false);
                    // The stored flag means "not found since the last sweep". A first contact is
                    // inserted as false; a later one resets it to false and reports a touch, which
                    // repeats at each check while contact lasts.
                    if (!inserted)
                    {
                        entry->second = false;
                        touching.push_back(cell);
                    }
                }
    }
    std::vector<BlockPos> apart;
    {
        ZEPH_PROFILE_NAMED("LoopReset");
        for (auto entry = touchedBlocks.begin(); entry != touchedBlocks.end();)
        {
            // Still true means this check did not find the block, so it is dropped and reported
            // apart. For a single brief contact, the first check inserts it and the sweep sets
            // true; the next check erases it, giving blockApart without any blockTouch.
            if (entry->second)
            {
                apart.push_back(entry->first);
                entry = touchedBlocks.erase(entry);
                continue;
            }
            entry->second = true;
            ++entry;
        }
    }
    {
        ZEPH_PROFILE_NAMED("CheckApartBlocks");
        for (const BlockPos& cell : apart)
            callEntityEvent("blockApart", cell);
    }
    {
        ZEPH_PROFILE_NAMED("CheckTouchBlocks");
        for (const BlockPos& cell : touching)
            callEntityEvent("blockTouch", cell);
    }
}
}
