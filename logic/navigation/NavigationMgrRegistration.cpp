#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/navigation/NavigationMgr.h"
#include "logic/navigation/bindings/NavigationMgrScriptClass.h"

#include <any>

namespace QUADRON
{
void NavigationMgr::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    const ZEPH::String& className = staticTypeName().str();
    INSTANCE_BINDER::registerInstanceCreator<NavigationMgr>(className, Instance::staticTypeName().str(), "NavigationMgr",
                                                            true, &openNavigationMgrScriptClass);
    using INSTANCE_BINDER::bindProperty;
    using Self = NavigationMgr;
    // The declared texts are "0" while a new manager starts at 0.6, 0.9 and 2.0: saved files rely on them.
    bindProperty<Self>(className, "agentRadius", &Self::setAgentRadius, &Self::getAgentRadius, std::any(0.0f));
    bindProperty<Self>(className, "agentMaxClimb", &Self::setAgentMaxClimb, &Self::getAgentMaxClimb, std::any(0.0f));
    bindProperty<Self>(className, "agentHeight", &Self::setAgentHeight, &Self::getAgentHeight, std::any(0.0f));
}
}
