/*
 * Registers LineRenderer as an instance class below MovableNode and hands over the function that
 * opens its script class in the same call.
 */
#include "client/linerender/LineRenderer.h"
#include "client/linerender/bindings/LineRendererScriptClass.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
void LineRenderer::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<LineRenderer, MovableNode>("LineRenderer", true,
                                                                          &openLineRendererScriptClass);
}
}
