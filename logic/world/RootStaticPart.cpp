/*
 * Supplies a joint compound as the collision shape of a static root.
 */
#include "logic/world/RootStaticPart.h"

#include "logic/physics/JointCompoundShape.h"

namespace QUADRON
{
void RootStaticPart::createCollisionShape(std::shared_ptr<btCollisionShape>& shape)
{
    shape = JointCompoundShape::create();
}
}
