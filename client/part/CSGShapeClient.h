#pragma once

#include "engine/math/Transform.h"
#include "logic/csg/CSGShape.h"

namespace QUADRON
{
// The client's side of a CSG shape: what the drawing of the part needs beyond the logic shape.
class CSGShapeClient : public CSGShape
{
public:
    // The transform the part is drawn at, at the partial tick, given its world transform. The
    // part is drawn where it is until the network smoothing of the client part kinds exists.
    ZEPH::Transform getInterpolatedTransform(const ZEPH::Transform& worldTransform, float /*partialTick*/) const
    {
        return worldTransform;
    }
};
}
