#pragma once

#include "engine/math/Vector3.h"

namespace QUADRON
{
// The walk over the unit cells of the block grid that a segment crosses, in order. init sets
// it up; the user visits count cells from cell, stepping with step() between them.
struct GridRayIterator
{
    // Coordinates beyond this (or not finite) are not walked: cells are int32.
    static constexpr float MaxCoordinate = 1073741824.0f;

    int count = 0;           // cells still to visit, the first included
    float tMax[3] = {};      // the ray parameter of the next boundary of each axis
    float tDelta[3] = {};    // the parameter step between boundaries of each axis
    int step[3] = {};        // +1 or -1
    int cell[3] = {};        // the current cell

    // False, and a count of 0, when an end lies outside the walkable range.
    bool init(const ZEPH::Vector3& from, const ZEPH::Vector3& to);
    // The axis the next step goes along: x when its boundary comes first, else y, else z.
    int nextAxis() const;
    // Moves to the next cell along nextAxis().
    void advance();
    // Moves to the next cell along axis, for a walker that has already asked nextAxis().
    void stepAlong(int axis)
    {
        cell[axis] += step[axis];
        tMax[axis] += tDelta[axis];
    }
};
}
