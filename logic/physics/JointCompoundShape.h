#pragma once

#include "logic/physics/ShapeManagingCompoundShape.h"

#include <memory>

class btCollisionObject;

namespace QUADRON
{
// The compound of a join root or of a static root. Code tells it from any other shape by its
// user index (JoinedPartsShape) alone.
ATTRIBUTE_ALIGNED16(class) JointCompoundShape : public ShapeManagingCompoundShape
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    JointCompoundShape();

    static std::shared_ptr<JointCompoundShape> create();
    static bool isJointCompound(const btCollisionShape* shape);
    // The object's shape when it is a joint compound, else null (also for a null object).
    static JointCompoundShape* ofObject(const btCollisionObject* object);
};
}
