#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The collision geometry of one mesh: positions centred on the mesh's bounding box, three indices
// a triangle, and that box in the mesh's own coordinates.
struct CollisionInfo
{
    std::vector<ZEPH::Vector3> vertices;
    std::vector<std::int32_t> indices;
    ZEPH::Vector3 boxVMax{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 boxVMin{0.0f, 0.0f, 0.0f};
    // Carried through files and copies; always 0 when made here.
    float reserved = 0.0f;
    bool loaded = false;
};
}
