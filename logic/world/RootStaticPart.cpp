#include "logic/world/RootStaticPart.h"

#include "logic/world/JointCompoundShape.h"

namespace QUADRON
{
void RootStaticPart::createCollisionShape(std::shared_ptr<btCollisionShape>& shape)
{
    shape = JointCompoundShape::create();
}
}
