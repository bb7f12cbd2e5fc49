#pragma once

#include "engine/math/Vector3.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/GridRayIterator.h"

namespace QUADRON
{
// Visits the block cells that the segment from start to end crosses, in order, until visit
// answers true. Where the segment leaves a cell through an edge or corner, x advances before
// z, and z before y: the order the mouse picks have always had.
template <typename Visit>
void walkPickCells(const ZEPH::Vector3& start, const ZEPH::Vector3& end, Visit&& visit)
{
    GridRayIterator walk;
    if (!walk.init(start, end))
        return;
    for (int i = 0; i < walk.count; ++i)
    {
        if (visit(BlockPos{walk.cell[0], walk.cell[1], walk.cell[2]}))
            return;
        int axis = 1;
        if (walk.tMax[0] <= walk.tMax[1] && walk.tMax[0] <= walk.tMax[2])
            axis = 0;
        else if (walk.tMax[2] <= walk.tMax[1])
            axis = 2;
        walk.cell[axis] += walk.step[axis];
        walk.tMax[axis] += walk.tDelta[axis];
    }
}
}
