#include "logic/classdb/InstanceBinder.h"
#include "logic/nodes/PartOperation.h"
#include "logic/nodes/bindings/PartOperationScriptClass.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void PartOperation::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    CSGShape::registerClass();
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<PartOperation>(className, CSGShape::staticTypeName().str(),
                                                            "PartOperation", true,
                                                            &openPartOperationScriptClass);
    INSTANCE_BINDER::bindProperty<PartOperation>(className, "mergeShapesDataKey",
                                                 &PartOperation::setMergeShapesDataKey,
                                                 &PartOperation::getMergeShapesDataKey, std::any(ZEPH::String()));
}
}
