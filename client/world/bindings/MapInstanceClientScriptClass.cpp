#include "client/world/bindings/MapInstanceClientScriptClass.h"

#include "client/world/MapInstanceClient.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
void openMapInstanceClientScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MapInstanceClient), "MapInstanceClient");
    LUA_REGISTER::class_def<MapInstanceClient>("MapInstanceClient", L)
        .parent<MapInstance>("MapInstance")
        .method("isMaxLightMode", &MapInstanceClient::isMaxLightMode)
        .method("setSkyLightScale", &MapInstanceClient::setSkyLightScale)
        .method("setMinOpacityValue", &MapInstanceClient::setMinOpacityValue)
        .method("setMinSkyOpacityValue", &MapInstanceClient::setMinSkyOpacityValue)
        .method("setMinBlockOpacityValue", &MapInstanceClient::setMinBlockOpacityValue)
        .method("saveChanges", &MapInstanceClient::saveChanges)
        .method("saveAsNewStorage", &MapInstanceClient::saveAsNewStorage)
        .method("bakeAndSave", &MapInstanceClient::bakeAndSave)
        .method("recalcChunkLight", &MapInstanceClient::recalcChunkLight)
        .method("reloadMap", &MapInstanceClient::addAllToPhysics)
        .method("resetMap", &MapInstanceClient::resetMap)
        .method("setMapViewDisCfg", &MapInstanceClient::setViewDistances)
        .method("setSceneLoadLevel", &MapInstanceClient::setSceneLoadLevel);
}
}
