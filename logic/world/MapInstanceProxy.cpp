#include "logic/world/MapInstanceProxy.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/NodeMethod.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
namespace
{
constexpr const char* kProxyScriptClass = "MapInstanceProxy";

template <typename Method>
void addProxyMethodEntry(const char* name, Method method)
{
    LUA_REGISTER::AutoRunner::add(
        [name, method](lua_State* L) { setNodeMethod<MapInstanceProxy>(L, kProxyScriptClass, name, method); });
}
}

void MapInstanceProxy::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    Instance::registerClass();
    INSTANCE_BINDER::registerInstanceCreator<MapInstanceProxy>(
        staticTypeName().str(), Instance::staticTypeName().str(), kProxyScriptClass, true, [](lua_State* L) {
            LUA_REGISTER::setLuaClassName(typeid(MapInstanceProxy), kProxyScriptClass);
            const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
            LUA_REGISTER::class_def<MapInstanceProxy>(kProxyScriptClass, L).parent<Instance>(parent.c_str());
        });
    addProxyMethodEntry("getMapInstance", &MapInstanceProxy::getMapInstance);
    addProxyMethodEntry("setCollisionGroupAndMask", &MapInstanceProxy::setCollisionGroupAndMask);
    addProxyMethodEntry("resetCollisionGroupAndMask", &MapInstanceProxy::resetCollisionGroupAndMask);
}

QUADRON_DEFINE_INSTANCE_TYPE(MapInstanceProxy, Instance, "MapInstanceProxy")

void MapInstanceProxy::setCollisionGroupAndMask(std::int32_t group, std::int32_t mask)
{
    if (m_pMapInstance != nullptr)
        m_pMapInstance->setCollisionGroupAndMask(group, mask);
}

void MapInstanceProxy::resetCollisionGroupAndMask()
{
    if (m_pMapInstance != nullptr)
        m_pMapInstance->resetCollisionGroupAndMask();
}
}
