#pragma once

#include "engine/math/Vector3.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/GridRayIterator.h"

#include <algorithm>

namespace QUADRON
{
// Visits the block cells whose colliders the segment from start to end may meet, in order, as
// visit(cell, crossed), until a visit answers true. Crossed cells come in the walk's order: where
// the segment leaves a cell through an edge or corner, x advances before z, and z before y, the
// order the mouse picks have always had.
//
// Colliders may stand half a block taller than their cell: where the segment comes within that
// reach of the floor of the lowest cell it crosses in a column, the cell below follows that cell,
// not crossed. It is no crossed cell, so no cell is visited twice. Its hit lies where the ray is
// in that lowest cell, so after a visit answers true the other of the pair is still visited and
// the visitor keeps the nearer hit.
template <typename Visit>
void walkPickCells(const ZEPH::Vector3& start, const ZEPH::Vector3& end, Visit&& visit)
{
    GridRayIterator walk;
    if (!walk.init(start, end))
        return;
    const auto nextAxis = [&walk] {
        if (walk.tMax[0] <= walk.tMax[1] && walk.tMax[0] <= walk.tMax[2])
            return 0;
        return walk.tMax[2] <= walk.tMax[1] ? 2 : 1;
    };
    const float riseY = end.y - start.y;
    const auto reachesCellBelow = [&start, riseY](float t, int cellY) {
        return start.y + riseY * std::min(t, 1.0f) < static_cast<float>(cellY) + 0.5001f;
    };
    // Rising or level, a column's lowest cell is its first and the ray is lowest where it enters
    // the column; falling, its last, where it leaves.
    const bool falling = riseY < 0.0f;
    float columnEntry = 0.0f;
    bool newColumn = true;
    for (int i = 0; i < walk.count; ++i)
    {
        const BlockPos cell{walk.cell[0], walk.cell[1], walk.cell[2]};
        const bool last = i + 1 == walk.count;
        const int axis = last ? 1 : nextAxis();
        const float next = last ? 1.0f : walk.tMax[axis];
        bool below = false;
        if (falling)
            below = (last || axis != 1) && reachesCellBelow(next, cell.y);
        else
            below = newColumn && reachesCellBelow(columnEntry, cell.y);
        bool stop = visit(cell, true);
        if (below)
            stop = visit(BlockPos{cell.x, cell.y - 1, cell.z}, false) || stop;
        if (stop || last)
            return;
        newColumn = axis != 1;
        if (newColumn)
            columnEntry = next;
        walk.cell[axis] += walk.step[axis];
        walk.tMax[axis] += walk.tDelta[axis];
    }
}
}
