#pragma once

#include "engine/math/Vector3.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/CellBelowReach.h"
#include "logic/physics/GridRayIterator.h"

namespace QUADRON
{
// Visits the block cells whose colliders the segment from start to end may meet, in order, as
// visit(cell, crossed), until a visit answers true. Crossed cells come in the walk's order: where
// the segment leaves a cell through an edge or corner, x advances before z, and z before y, the
// order the mouse picks have always had.
//
// Where a collider standing into a crossed cell from the cell below may meet the segment
// (CellBelowReach), that cell follows the crossed one, not crossed, so no cell is visited twice.
// Its hit lies where the ray is in the crossed cell, so after a visit answers true the other of
// the pair is still visited and the visitor keeps the nearer hit. The walk ends once it has left
// the world's height, where no cell holds a block.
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
    CellBelowReach reach(start.y, end.y);
    for (int i = 0; i < walk.count; ++i)
    {
        const BlockPos cell{walk.cell[0], walk.cell[1], walk.cell[2]};
        if (reach.leftHeight(cell.y))
            return;
        const bool last = i + 1 == walk.count;
        const int axis = last ? 1 : nextAxis();
        const bool below = reach.searchesBelow(cell.y, last || axis != 1, last ? 1.0f : walk.tMax[axis]);
        bool stop = visit(cell, true);
        if (below)
            stop = visit(BlockPos{cell.x, cell.y - 1, cell.z}, false) || stop;
        if (stop || last)
            return;
        walk.cell[axis] += walk.step[axis];
        walk.tMax[axis] += walk.tDelta[axis];
    }
}
}
