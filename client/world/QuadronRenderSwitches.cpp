/*
 * Lets callers change how blocks, quality and debug shapes are drawn. A change that affects block
 * meshes ends in refreshBlocks, which has the render world refresh its sections; the other setters
 * only store a value or pass it on. Where the object to be changed does not exist, the call does
 * nothing. The block LOD colour is one static shared by the whole program.
 */
#include "client/blockrender/RenderWorldFrame.h"
#include "client/debug/DebugDraw.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "engine/root/Root.h"
#include "logic/world/GameSettings.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <optional>

namespace QUADRON
{
namespace
{
// The quality items whose change alters the block meshes.
constexpr std::int32_t BlockQualityItemA = 6;
constexpr std::int32_t BlockQualityItemB = 19;

// Empty until the first setBlockLodColor, so that a colour never set can be told from any real
// one, black included.
std::optional<ZEPH::Vector3>& blockLodColor()
{
    static std::optional<ZEPH::Vector3> s_colour;
    return s_colour;
}
}

void Quadron::refreshBlocks()
{
    if (renderWorld != nullptr)
        renderWorld->refreshAllSections();
}

void Quadron::setViewRange(std::int32_t range, std::int32_t index)
{
    // The cheap tests come first, so isRenderRangeAllowed sees only a positive range with an index
    // from 0 to 2. A refused range leaves the old one in place.
    if (gameSettings != nullptr && index >= 0 && index <= 2 && range > 0 &&
        GameSettings::isRenderRangeAllowed(range, "setViewRange"))
        gameSettings->renderRanges[index] = range;
}

void Quadron::setQualityLevelData(std::int32_t level, std::int32_t type, float value)
{
    if (gameSettings == nullptr)
        return;
    // The value is stored first, and only a true result for type 6 or 19 refreshes the blocks;
    // type 7, for example, is stored without a refresh.
    if (gameSettings->setQualityLevelData(level, type, value) && (type == BlockQualityItemA || type == BlockQualityItemB))
        refreshBlocks();
}

void Quadron::setEnableUseBlockLodCull(bool enable)
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    // Refreshing all sections is wasted work when the switch already has this value.
    if (root == nullptr || root->isEnableUseBlockLodCull() == enable)
        return;
    root->setEnableUseBlockLodCull(enable);
    refreshBlocks();
}

void Quadron::setBlockLodColor(const ZEPH::Vector3& colour) { blockLodColor() = colour; }

// The pointer leads into the static itself, so it outlives the call and shows later colours too.
// It is null before the first set.
const ZEPH::Vector3* Quadron::getBlockLodColor()
{
    const std::optional<ZEPH::Vector3>& colour = blockLodColor();
    return colour ? &*colour : nullptr;
}

void Quadron::setBlockRenderBox(const ZEPH::Vector3& from, const ZEPH::Vector3& to, const ZEPH::Color& colour)
{
    if (curMap != nullptr)
        curMap->setBlockRenderBox(from, to, colour);
}

void Quadron::eraseBlockRenderBox(const ZEPH::Vector3& from, const ZEPH::Vector3& to)
{
    if (curMap != nullptr)
        curMap->eraseBlockRenderBox(from, to);
}

void Quadron::setRenderBoxEnable(bool /*ignored*/)
{
    DebugDraw* debug = DebugDraw::Instance();
    if (debug == nullptr)
        return;
    debug->setSwitch(DebugDraw::Enabled, true);
    // The loop relies on the switches from DrawCollider to DrawRegion being consecutive. Of these,
    // only the box of the selected collider stays on.
    for (int which = DebugDraw::DrawCollider; which <= DebugDraw::DrawRegion; ++which)
        debug->setSwitch(static_cast<DebugDraw::Switch>(which), which == DebugDraw::DrawSelectedColliderAABB);
}

void Quadron::setRenderTerrainColliderEnable(bool enable)
{
    btCollisionObject* collider = curMap != nullptr ? curMap->getMapCollider() : nullptr;
    if (collider == nullptr)
        return;
    // Set and cleared rather than flipped, so that repeating a call keeps its state.
    const int flags = collider->getCollisionFlags();
    // The flag means hidden, so enabling clears it; the collider's other flags are kept.
    constexpr int hidden = btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT;
    collider->setCollisionFlags(enable ? flags & ~hidden : flags | hidden);
}
}
