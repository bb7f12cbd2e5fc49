#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
// The grass of one zone as the zones drive it: a level of detail from the distance to the
// camera zone, a draw each visit, and its buffers released when the zone stays far. Holds no
// grass until the grass field is built; the scene makes one per zone.
class GrassBatch : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    GrassBatch() = default;
    virtual ~GrassBatch() = default;
    GrassBatch(const GrassBatch&) = delete;
    GrassBatch& operator=(const GrassBatch&) = delete;

    // 0 (three zones away) to 3 (the camera zone).
    virtual void setLOD(std::int32_t level) { (void)level; }
    virtual void render() {}
    virtual void releaseBuffers() {}
};
}
