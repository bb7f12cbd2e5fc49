/*
 * Builds a part's frame from its normalised world rotation and its position; the partial tick is
 * ignored.
 */
#include "client/entity/EntityClientTransforms.h"

#include "logic/world/BasePart.h"

namespace QUADRON::EntityClientTransforms
{
ZEPH::Transform partFrame(BasePart& part, float /*partialTick*/)
{
    ZEPH::Quaternion rotation = part.getWorldQuaternion();
    rotation.normalise();
    return ZEPH::Transform(ZEPH::Matrix3(rotation), part.getPosition());
}
}
