#include "logic/classdb/BatchTypeProperty.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/nodes/Model.h"
#include "logic/nodes/bindings/ModelScriptClass.h"

namespace QUADRON
{
void Model::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MovableNode::registerClass();
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<Model>(className, MovableNode::staticTypeName().str(), "Model", true,
                                                    &openModelScriptClass);
    BatchTypeProperty<Model, &Model::getBatchType, &Model::setBatchType>::bind(className);
}
}
