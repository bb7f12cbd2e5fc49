#include "client/linerender/LineRenderer.h"
#include "client/linerender/bindings/LineRendererScriptClass.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceRegistrar.h"

namespace QUADRON
{
void LineRenderer::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MovableNode::registerClass();
    INSTANCE_BINDER::registerInstanceCreator<LineRenderer>(staticTypeName().str(), MovableNode::staticTypeName().str(),
                                                           "LineRenderer", true, &openLineRendererScriptClass);
}
}
