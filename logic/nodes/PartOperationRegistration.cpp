/*
 * Registers the part operation with the class database and the scripts and binds its content key
 * as a property.
 */
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/nodes/PartOperation.h"
#include "logic/nodes/bindings/PartOperationScriptClass.h"

namespace QUADRON
{
void PartOperation::registerClass()
{
    // A false answer ends the call here, so the property is bound only by the call that did the
    // registering.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<PartOperation, CSGShape>("PartOperation", true,
                                                                             &openPartOperationScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::bindProperty<PartOperation>(className, "mergeShapesDataKey", &PartOperation::setMergeShapesDataKey,
                                                 &PartOperation::getMergeShapesDataKey, std::any(ZEPH::String()));
}
}
