/*
 * Plans a path to a point and lets the caller walk it by index. generateNavigateToPos replaces
 * navPath; a follower then loops over checkNavigateHasPath, getCurNavigatePos and
 * incrementNavigate. Nothing here moves the entity.
 */
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "logic/world/Entity.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/PathEntity.h"
#include "logic/world/PathFinder.h"

#include <cmath>

namespace QUADRON
{
void Entity::generateNavigateToPos(const ZEPH::Vector3& target)
{
    // Dropped before any check, so a failed request leaves no path rather than the old one.
    navPath.reset();
    if (getMap() == nullptr)
        return;
    // Cells next to one of these would leave the range of a cell coordinate.
    constexpr float Farthest = 1 << 30;
    const ZEPH::Vector3& from = getPosition();
    // Finiteness is tested separately because a NaN would pass every > comparison below.
    if (!isFinitePosition(target) || !isFinitePosition(from) || std::fabs(target.x) > Farthest ||
        std::fabs(target.y) > Farthest || std::fabs(target.z) > Farthest || std::fabs(from.x) > Farthest ||
        std::fabs(from.y) > Farthest || std::fabs(from.z) > Farthest)
    {
        ZEPH_LOG_ERROR("generateNavigateToPos: no path between (%g, %g, %g) and (%g, %g, %g)", from.x, from.y, from.z,
                       target.x, target.y, target.z);
        return;
    }
    PathFinder::FinderVariable finder;
    PathFinder::fillFromEntity(finder, *this);
    const BlockPos cell{ZEPH::Math::FloorToInt(target.x), ZEPH::Math::FloorToInt(target.y),
                        ZEPH::Math::FloorToInt(target.z)};
    navPath = PathFinder::createPathTo(finder, cell);
}

bool Entity::checkNavigateHasPath() const
{
    return navPath != nullptr && navPath->length() > 0 && navPath->currentIndex < navPath->length();
}

ZEPH::Vector3 Entity::getCurNavigatePos() const
{
    return navPath != nullptr ? navPath->pointPos(navPath->currentIndex) : ZEPH::Vector3::ZERO;
}

// Stops at length, one past the last point, which is where checkNavigateHasPath turns false.
void Entity::incrementNavigate()
{
    if (navPath != nullptr && navPath->currentIndex < navPath->length())
        ++navPath->currentIndex;
}

std::int32_t Entity::getCurrentPathLength() const { return navPath != nullptr ? navPath->length() : 0; }

ZEPH::Vector3 Entity::getPathPointPos(std::int32_t index) const
{
    return navPath != nullptr ? navPath->pointPos(index) : ZEPH::Vector3::ZERO;
}
}
