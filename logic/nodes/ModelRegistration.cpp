/*
 * Registers the model class under MovableNode with its script opener, and binds the batch type
 * only on the call that did the registering.
 */
#include "logic/classdb/BatchTypeProperty.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/nodes/Model.h"
#include "logic/nodes/bindings/ModelScriptClass.h"

namespace QUADRON
{
void Model::registerClass()
{
    if (!INSTANCE_BINDER::registerInstanceClassOnce<Model, MovableNode>("Model", true, &openModelScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    BatchTypeProperty<Model, &Model::getBatchType, &Model::setBatchType>::bind(className);
}
}
