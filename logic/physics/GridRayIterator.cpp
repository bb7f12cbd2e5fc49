/*
 * Sets up and steps a walk through unit cells by keeping, for each axis, the ray parameter of its
 * next cell boundary and crossing the nearest one.
 */
#include "logic/physics/GridRayIterator.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace QUADRON
{
namespace
{
bool isWalkableCoordinate(float value)
{
    return std::isfinite(value) && std::fabs(value) < GridRayIterator::MaxCoordinate;
}
}

bool GridRayIterator::init(const ZEPH::Vector3& from, const ZEPH::Vector3& to)
{
    count = 0;
    const float fromAxes[3] = {from.x, from.y, from.z};
    const float toAxes[3] = {to.x, to.y, to.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!isWalkableCoordinate(fromAxes[axis]) || !isWalkableCoordinate(toAxes[axis]))
            return false;
    }
    std::int64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float start = fromAxes[axis];
        const float end = toAxes[axis];
        const float distance = std::fabs(end - start);
        const float startFloor = std::floor(start);
        const int endCell = static_cast<int>(std::floor(end));
        cell[axis] = static_cast<int>(startFloor);
        tDelta[axis] = 1.0f / distance;
        // A resting axis adds no cells, and its boundary is put at the largest float to keep it
        // out of nextAxis's choice.
        if (distance == 0.0f)
        {
            step[axis] = 1;
            tMax[axis] = std::numeric_limits<float>::max();
            continue;
        }
        if (end > start)
        {
            step[axis] = 1;
            cells += std::int64_t(endCell) - cell[axis];
            // From 0.25 to 2.25 tDelta is 0.5, the first boundary lies at 0.375 and two cells are
            // added.
            tMax[axis] = tDelta[axis] * (startFloor + 1.0f - start);
        }
        else
        {
            step[axis] = -1;
            cells += std::int64_t(cell[axis]) - endCell;
            tMax[axis] = tDelta[axis] * (start - startFloor);
        }
    }
    // Summed in 64 bits because three axes of up to about two billion cells each do not fit an
    // int.
    count = static_cast<int>(cells > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : cells);
    return true;
}

int GridRayIterator::nextAxis() const
{
    if (tMax[0] <= tMax[1] && tMax[0] <= tMax[2])
        return 0;
    // A tie of y and z goes to z.
    return tMax[1] < tMax[2] ? 1 : 2;
}

void GridRayIterator::advance()
{
    stepAlong(nextAxis());
}
}
