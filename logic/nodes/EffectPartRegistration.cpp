/*
 * Declares EffectPart under MovableNode and binds its five properties to their setters and
 * getters, after the class itself has been registered.
 */
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/nodes/EffectPart.h"
#include "logic/nodes/bindings/EffectPartScriptClass.h"

namespace QUADRON
{
void EffectPart::registerClass()
{
    // False means that nothing was registered by this call, so the properties are not bound a
    // second time.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<EffectPart, MovableNode>("EffectPart", true,
                                                                            &openEffectPartScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // The property names must match the strings that the setters pass to EffectPart::report. The
    // defaults repeat the member initialisers in the class, such as 1 for loopCount, so change
    // both together.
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
