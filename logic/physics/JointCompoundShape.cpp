#include "logic/physics/JointCompoundShape.h"

#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/CollisionKinds.h"

namespace QUADRON
{
JointCompoundShape::JointCompoundShape()
    : ShapeManagingCompoundShape(true, 0)
{
    setUserIndex(JoinedPartsShape);
}

std::shared_ptr<JointCompoundShape> JointCompoundShape::create() { return makeAlignedShared<JointCompoundShape>(); }

bool JointCompoundShape::isJointCompound(const btCollisionShape* shape)
{
    return shape != nullptr && shape->getUserIndex() == JoinedPartsShape && shape->isCompound();
}
}
