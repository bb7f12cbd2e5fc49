/*
 * Registers the node class under its script name with MovableNode as its base, handing over the
 * function that opens its script class.
 */
#include "client/worldui/WorldUINode.h"
#include "client/worldui/bindings/WorldUINodeScriptClass.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void WorldUINode::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<WorldUINode, MovableNode>("WorldUINode", true,
                                                                         &openWorldUINodeScriptClass);
}
}
