#include "logic/navigation/NavigationMgr.h"

namespace QUADRON
{
const ZEPH::StringName& NavigationMgr::staticTypeName()
{
    static const ZEPH::StringName s_name("NavigationMgr");
    return s_name;
}

const Instance::TypeKeys& NavigationMgr::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), Instance::getTypeKeys());
    return s_keys;
}

const ZEPH::String& NavigationMgr::groupName()
{
    static const ZEPH::String s_name("NavigationManager");
    return s_name;
}

NavigationMgr* NavigationMgr::fromInstance(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<NavigationMgr*>(instance);
}

const ZEPH::StringName& NavigationMgr::getTypeName() const { return staticTypeName(); }

bool NavigationMgr::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool NavigationMgr::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || Instance::isA(className);
}

void NavigationMgr::notification(std::int32_t code, bool reversed)
{
    Instance::notification(code, reversed);
    if (code == 1)
        addToGroup(groupName(), false);
}

bool NavigationMgr::addBoxObstacle(const ZEPH::Vector3&, const ZEPH::Vector3&, float, std::int32_t&) { return false; }

void NavigationMgr::removeObstacle(std::int32_t) {}
}
