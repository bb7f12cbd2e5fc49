/*
 * Registers NavigationMgr as an instance class under Instance, together with the function that
 * opens its script class, and binds its three agent measures as named properties.
 */
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/navigation/NavigationMgr.h"
#include "logic/navigation/bindings/NavigationMgrScriptClass.h"

#include <any>

namespace QUADRON
{
void NavigationMgr::registerClass()
{
    // A false result ends the function, so the properties are bound only by the call that
    // registers the class.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<NavigationMgr, Instance>("NavigationMgr", true,
                                                                             &openNavigationMgrScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    using Self = NavigationMgr;
    // The declared texts are "0" while a new manager starts at 0.6, 0.9 and 2.0: saved files rely on them.
    bindProperty<Self>(className, "agentRadius", &Self::setAgentRadius, &Self::getAgentRadius, std::any(0.0f));
    bindProperty<Self>(className, "agentMaxClimb", &Self::setAgentMaxClimb, &Self::getAgentMaxClimb, std::any(0.0f));
    bindProperty<Self>(className, "agentHeight", &Self::setAgentHeight, &Self::getAgentHeight, std::any(0.0f));
}
}
