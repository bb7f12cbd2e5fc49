#include "engine/model/bindings/ModelEntityScriptClass.h"

#include "engine/model/ModelEntity.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"

namespace ZEPH
{
void openModelEntityScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ModelEntity>("ModelEntity", L)
        .method("getMeshType", &ModelEntity::getMeshType)
        .method("getRenderType", &ModelEntity::getRenderType)
        .method("getSubMeshCount", &ModelEntity::getSubMeshCount)
        .method("getDiscardAlpha", &ModelEntity::getDiscardAlpha)
        .method("setDiscardAlpha", &ModelEntity::setDiscardAlpha)
        .method("getRoughNess", &ModelEntity::getRoughNess)
        .method("setRoughNess", &ModelEntity::setRoughNess)
        .method("getMetalNess", &ModelEntity::getMetalNess)
        .method("setMetalNess", &ModelEntity::setMetalNess)
        .method("getCustomThreshold", &ModelEntity::getCustomThreshold)
        .method("setCustomThreshold", &ModelEntity::setCustomThreshold)
        .method("getReceiveRealShadow", &ModelEntity::getReceiveRealShadow)
        .method("setReceiveRealShadow", &ModelEntity::setReceiveRealShadow)
        .method("setCastRealShadow", &ModelEntity::setCastRealShadow)
        .method("getShininess", &ModelEntity::getShininess)
        .method("setShininess", &ModelEntity::setShininess)
        .method("getLocalBrightnessScale", &ModelEntity::getLocalBrightnessScale)
        .method("setLocalBrightnessScale", &ModelEntity::setLocalBrightnessScale)
        .method("getBrightnessScale", &ModelEntity::getBrightnessScale)
        .method("setBrightnessScale", &ModelEntity::setBrightnessScale)
        .method("getNaturalColor", &ModelEntity::getNaturalColor)
        .method("setNaturalColor", &ModelEntity::setNaturalColor)
        .method("getCustomColor", &ModelEntity::getCustomColor)
        .method("setCustomColor", &ModelEntity::setCustomColor)
        .method("getAlphaColor", &ModelEntity::getAlphaColor)
        .method("setAlphaColor", &ModelEntity::setAlphaColor)
        .method("getBrightness", &ModelEntity::getBrightness)
        .method("setBrightness", &ModelEntity::setBrightness)
        .method("getOverlayColor", &ModelEntity::getOverlayColor)
        .method("setOverlayColor", &ModelEntity::setOverlayColor)
        .method("getUseOverlayColorReplaceMode", &ModelEntity::getUseOverlayColorReplaceMode)
        .method("setUseOverlayColorReplaceMode", &ModelEntity::setUseOverlayColorReplaceMode);
}

void registerModelEntityScriptClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    LUA_REGISTER::AutoRunner::add(&openModelEntityScriptClass);
}
}
