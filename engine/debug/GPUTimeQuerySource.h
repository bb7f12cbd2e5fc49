#pragma once

#include "engine/debug/GPUTimeObject.h"

namespace ZEPH
{
// What the GPU timer needs of the renderer: new time queries, and the disjoint check.
class GPUTimeQuerySource
{
public:
    virtual ~GPUTimeQuerySource() = default;
    // A new query, owned by the caller, who destroys it through its virtual destructor.
    virtual GPUTimeObject* createGPUTimeObject() = 0;
    // True when GPU timing became unreliable since the previous check.
    virtual bool isGPUDisjoint() = 0;
};
}
