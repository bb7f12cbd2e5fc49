/*
 * Makes MapInstanceProxy known to the instance system and to Lua, and forwards collision filter
 * calls to the map it points to. registerClass sets up the script class once, then hands its
 * methods to AutoRunner as separate entries.
 */
#include "logic/world/MapInstanceProxy.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/NodeMethod.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
namespace
{
constexpr const char* kProxyScriptClass = "MapInstanceProxy";

// The lambda keeps name as a bare pointer, so it must outlive the entry; string literals do.
template <typename Method>
void addProxyMethodEntry(const char* name, Method method)
{
    LUA_REGISTER::AutoRunner::add(
        [name, method](lua_State* L) { setNodeMethod<MapInstanceProxy>(L, kProxyScriptClass, name, method); });
}
}

void MapInstanceProxy::registerClass()
{
    // On a false answer the method stops here, so a repeated call does not add the method entries
    // again.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<MapInstanceProxy, Instance>(
            kProxyScriptClass, true, [](lua_State* L) {
                LUA_REGISTER::setLuaClassName(typeid(MapInstanceProxy), kProxyScriptClass);
                const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
                LUA_REGISTER::class_def<MapInstanceProxy>(kProxyScriptClass, L).parent<Instance>(parent.c_str());
            }))
        return;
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
