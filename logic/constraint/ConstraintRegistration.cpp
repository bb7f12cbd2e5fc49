#include "logic/constraint/ConstraintBase.h"
#include "logic/constraint/ConstraintPivot.h"
#include "logic/constraint/bindings/ConstraintBaseScriptClass.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void ConstraintBase::registerLuaClass()
{
    // Not registerInstanceClassOnce: before its own record it registers its pivot class, not its parent.
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // Every constraint makes its pivots by this name.
    ConstraintPivot::registerLuaClass();
    const ZEPH::String& className = staticTypeName().str();
    // Not creatable: constraints are made as one of the kinds.
    INSTANCE_BINDER::registerInstanceCreator<ConstraintBase>(className, Instance::staticTypeName().str(),
                                                             "ConstraintBase", false, &openConstraintBaseScriptClass);
    using INSTANCE_BINDER::bindProperty;
    const ZEPH::Vector3 zero(0.0f, 0.0f, 0.0f);
    bindProperty<ConstraintBase>(className, "visible", &ConstraintBase::setVisible, &ConstraintBase::isVisible,
                                 std::any(false));
    bindProperty<ConstraintBase>(className, "slavePartID", &ConstraintBase::setSlavePartID,
                                 &ConstraintBase::getSlavePartID, std::any(std::int64_t(0)));
    bindProperty<ConstraintBase>(className, "masterLocalPos", &ConstraintBase::setMasterLocalPos,
                                 &ConstraintBase::getMasterLocalPos, std::any(zero));
    bindProperty<ConstraintBase>(className, "slaveLocalPos", &ConstraintBase::setSlaveLocalPos,
                                 &ConstraintBase::getSlaveLocalPos, std::any(zero));
    // Declared "true" though a new constraint's flag is false: saved files rely on the text.
    bindProperty<ConstraintBase>(className, "collision", &ConstraintBase::setCollision, &ConstraintBase::getCollision,
                                 std::any(true));
    bindProperty<ConstraintBase>(className, "breakThreshold", &ConstraintBase::setBreakThreshold,
                                 &ConstraintBase::getBreakThreshold, std::any(0.0f));
}
}
