/*
 * Builds the six shared face records once, publishes them through the named pointers and two
 * lookup arrays, and frees them together.
 */
#include "logic/physics/Facing.h"

#include <cstdlib>

namespace QUADRON
{
void Facing::init()
{
    if (VALUES[0] != nullptr)
        return;
    DOWN = new Facing{0, 1, -1, 1, 1, 5, 0, -1, 0};
    UP = new Facing{1, 0, -1, 1, 0, 4, 0, 1, 0};
    NORTH = new Facing{2, 3, 2, 2, 1, 0, 0, 0, -1};
    SOUTH = new Facing{3, 2, 0, 2, 0, 2, 0, 0, 1};
    WEST = new Facing{4, 5, 1, 0, 1, 3, -1, 0, 0};
    EAST = new Facing{5, 4, 3, 0, 0, 1, 1, 0, 0};
    VALUES = {DOWN, UP, NORTH, SOUTH, WEST, EAST};
    HORIZONTALS = {NORTH, SOUTH, WEST, EAST};
}

void Facing::release()
{
    for (const Facing* face : VALUES)
        delete face;
    DOWN = UP = NORTH = SOUTH = WEST = EAST = nullptr;
    VALUES.fill(nullptr);
    HORIZONTALS.fill(nullptr);
}

const Facing* Facing::fromIndex(int i)
{
    // The remainder is taken before abs, so even the lowest int cannot overflow; -7 gives index 1.
    return VALUES[static_cast<std::size_t>(std::abs(i % 6))];
}
}
