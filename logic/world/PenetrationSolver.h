#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"

#include <unordered_map>
#include <vector>

namespace QUADRON
{
class MapInstance;
class Object;

// Pushes overlapping entities of a map apart once a tick while Bullet does not simulate them.
// Each entity that this client controls and that may be pushed finds what it overlaps in the
// broadphase's trees (masses do not matter), and gets one displacement that removes its overlaps, shared half and half between
// two such entities, and moves by it with a collision-aware move. Nothing is kept between
// calls. Main thread only.
class PenetrationSolver
{
public:
    // Two overlapping entities: a is pushed along normal, away from b, until distance is 0.
    struct ContactPair
    {
        ZEPH::Vector3 normal;
        float distance; // the contact distance less the 0.02 margin; not above 0
        Object* a;
        Object* b;
    };
    using ContactPairs = std::vector<ContactPair, ZEPH::SA<ContactPair>>;
    using Offsets = std::unordered_map<Object*, ZEPH::Vector3>;

    // Computes the pairs and the offsets and moves every entity by its offset; an entity pushed
    // upward then stands on something.
    static void ApplyOffsets(MapInstance* map);
    static ContactPairs CalculateCollisionPairs(MapInstance* map);
    static Offsets CalculateOffsets(const ContactPairs& pairs);
};
}
