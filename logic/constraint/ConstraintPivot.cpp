/*
 * Registers the pivot class under MovableNode and moves its anchor, which is kept in the local
 * frame of the part named by m_partID. The part is looked up anew on each move, and a sweep
 * reports no obstruction.
 */
#include "logic/constraint/ConstraintPivot.h"

#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/bindings/ConstraintPivotScriptClass.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void ConstraintPivot::registerLuaClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<ConstraintPivot, MovableNode>("ConstraintPivot", true,
                                                                            &openConstraintPivotScriptClass);
}

QUADRON_DEFINE_INSTANCE_TYPE(ConstraintPivot, MovableNode, "ConstraintPivot")

SweepResult ConstraintPivot::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) { return SweepResult::unobstructed(); }

void ConstraintPivot::moveBy(const ZEPH::Vector3& offset)
{
    Instance* instance = Instance::getByInstanceId(m_partID);
    MovableNode* part = dynamic_cast<ConstraintHost*>(instance) != nullptr ? MovableNode::fromInstance(instance) : nullptr;
    if (part == nullptr)
        return;
    // The offset is in world axes, so it is added there and the sum converted back.
    const ZEPH::Vector3 world = part->toWorldPosition(getPosition(), false) + offset;
    setPosition(part->toLocalPosition(world, false));
}
}
