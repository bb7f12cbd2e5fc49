#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/nodes/EffectPart.h"
#include "logic/nodes/bindings/EffectPartScriptClass.h"

namespace QUADRON
{
void EffectPart::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    MovableNode::registerClass();
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<EffectPart>(className, MovableNode::staticTypeName().str(), "EffectPart",
                                                         true, &openEffectPartScriptClass);
    using INSTANCE_BINDER::bindProperty;
    bindProperty<EffectPart>(className, "effectFilePath", &EffectPart::setEffect, &EffectPart::getEffect,
                             std::any(ZEPH::String()));
    bindProperty<EffectPart>(className, "visible", &EffectPart::setVisible, &EffectPart::getVisible, std::any(true));
    bindProperty<EffectPart>(className, "loopCount", &EffectPart::setEffectLoopCount, &EffectPart::getEffectLoopCount,
                             std::any(std::int32_t(1)));
    bindProperty<EffectPart>(className, "loopInterval", &EffectPart::setEffectLoopInterval,
                             &EffectPart::getEffectLoopInterval, std::any(std::int32_t(0)));
    bindProperty<EffectPart>(className, "loopReset", &EffectPart::setLoopReset, &EffectPart::getLoopReset,
                             std::any(false));
}
}
