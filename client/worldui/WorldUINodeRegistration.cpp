#include "client/worldui/WorldUINode.h"
#include "client/worldui/bindings/WorldUINodeScriptClass.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void WorldUINode::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MovableNode::registerClass();
    INSTANCE_BINDER::registerInstanceCreator<WorldUINode>(staticTypeName().str(), MovableNode::staticTypeName().str(),
                                                          "WorldUINode", true, &openWorldUINodeScriptClass);
}
}
