#pragma once

#include "logic/world/StaticBatchData.h"

namespace QUADRON
{
class CSGShape;

// What a batch takes of a part or part operation with a surface: its last surface, placement
// and material. The input points into the shape, which must outlive its use.
StaticBatchPartInput staticBatchPartInput(CSGShape& shape);

// Lets the automatic static batching read the part kinds; a second call changes nothing.
void installAutoStaticBatchShapes();
}
