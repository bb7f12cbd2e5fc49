#include "logic/constraint/ConstraintPivot.h"

#include "logic/constraint/ConstraintHost.h"
#include "logic/constraint/bindings/ConstraintPivotScriptClass.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void ConstraintPivot::registerLuaClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MovableNode::registerClass();
    INSTANCE_BINDER::registerInstanceCreator<ConstraintPivot>(staticTypeName().str(),
                                                              MovableNode::staticTypeName().str(), "ConstraintPivot",
                                                              true, &openConstraintPivotScriptClass);
}

const ZEPH::StringName& ConstraintPivot::staticTypeName()
{
    static const ZEPH::StringName s_name("ConstraintPivot");
    return s_name;
}

const Instance::TypeKeys& ConstraintPivot::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), MovableNode::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& ConstraintPivot::getTypeName() const { return staticTypeName(); }

bool ConstraintPivot::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool ConstraintPivot::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || MovableNode::isA(className);
}

SweepResult ConstraintPivot::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) { return SweepResult::unobstructed(); }

void ConstraintPivot::moveBy(const ZEPH::Vector3& offset)
{
    Instance* instance = Instance::getByInstanceId(m_partID);
    MovableNode* part = dynamic_cast<ConstraintHost*>(instance) != nullptr ? MovableNode::fromInstance(instance) : nullptr;
    if (part == nullptr)
        return;
    const ZEPH::Vector3 world = part->toWorldPosition(getPosition(), false) + offset;
    setPosition(part->toLocalPosition(world, false));
}
}
