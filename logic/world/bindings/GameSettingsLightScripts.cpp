#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include "engine/scene/FrameScene.h"

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::SceneManager;
using ZEPH::Vector3;
using LightBlock = ZEPH::SceneState::LightBlock;
using ColourSetter = void (SceneManager::*)(const float color[4]);
using ColourMember = float (LightBlock::*)[4];

// A script colour is (x, y, z) with alpha 1; the getters of colours and directions answer the
// first three components.
template <ColourSetter Setter>
void setColour(GameSettings*, Vector3 colour)
{
    const float rgba[4] = {colour.x, colour.y, colour.z, 1.0f};
    if (SceneManager* scene = sceneManager())
        (scene->*Setter)(rgba);
}

template <ColourMember Member>
Vector3 getFirstThree(GameSettings*)
{
    const LightBlock* lights = sceneLights();
    const LightBlock defaults;
    const float* rgba = (lights != nullptr ? *lights : defaults).*Member;
    return Vector3(rgba[0], rgba[1], rgba[2]);
}

void setMainLightDir(GameSettings*, Vector3 direction)
{
    if (SceneManager* scene = sceneManager())
        scene->setMainLightDir(direction.x, direction.y, direction.z);
}

void setUiActorMainLightDir(GameSettings*, Vector3 direction)
{
    if (SceneManager* scene = sceneManager())
        scene->setUiActorMainLightDir(direction.x, direction.y, direction.z);
}

void setUiActorSubLightColor(GameSettings*, Vector3 colour)
{
    if (SceneManager* scene = sceneManager())
        scene->setUiActorSubLightColor(colour.x, colour.y, colour.z);
}

void copyRgb(float target[3], const Vector3& colour)
{
    target[0] = colour.x;
    target[1] = colour.y;
    target[2] = colour.z;
}

// The colours and the day-time window that scene and actor key frames share.
template <typename KeyFrame>
KeyFrame keyFrameOf(const Vector3& mainColour, const Vector3& subColour, const Vector3& ambient,
                    const Vector3& brightness, float startHour, float duration)
{
    KeyFrame light{};
    copyRgb(light.mainLightColor, mainColour);
    copyRgb(light.subLightColor, subColour);
    copyRgb(light.ambientColor, ambient);
    copyRgb(light.brightness, brightness);
    light.startHour = startHour;
    light.duration = duration;
    return light;
}

void addLight(GameSettings*, Vector3 direction, Vector3 mainColour, Vector3 subColour, Vector3 ambient,
              Vector3 brightness, float startHour, float duration)
{
    SceneManager* scene = sceneManager();
    if (scene == nullptr)
        return;
    auto light = keyFrameOf<SceneManager::LightKeyFrame>(mainColour, subColour, ambient, brightness, startHour, duration);
    copyRgb(light.mainLightDir, direction);
    scene->addLight(light);
}

void addActorLight(GameSettings*, Vector3 mainColour, Vector3 subColour, Vector3 ambient, Vector3 brightness,
                   float startHour, float duration)
{
    if (SceneManager* scene = sceneManager())
        scene->addActorLight(
            keyFrameOf<SceneManager::ActorLightKeyFrame>(mainColour, subColour, ambient, brightness, startHour, duration));
}

template <SceneManager::Switch Which>
void setSceneSwitch(GameSettings*, bool on)
{
    if (SceneManager* scene = sceneManager())
        scene->setSwitch(Which, on);
}

template <SceneManager::Switch Which>
bool getSceneSwitch(GameSettings*)
{
    const SceneManager* scene = sceneManager();
    return scene != nullptr && scene->getSwitch(Which);
}

ZEPH::FrameScene* currentScene()
{
    SceneManager* scene = sceneManager();
    return scene != nullptr ? scene->getCurrentScene() : nullptr;
}

void setEnableOC(GameSettings*, bool on)
{
    if (ZEPH::FrameScene* scene = currentScene())
        scene->setOcclusionCulling(on);
}

bool getEnableOC(GameSettings*)
{
    const ZEPH::FrameScene* scene = currentScene();
    return scene != nullptr && scene->isOcclusionCulling();
}
}

void bindSceneLightScripts(Bindings& bindings)
{
    bindings.staticFunction("setMainLightDir", &setMainLightDir)
        .staticFunction("getMainLightDir", &getFirstThree<&LightBlock::mainLightDir>)
        .staticFunction("setMainLightColor", &setColour<&SceneManager::setMainLightColor>)
        .staticFunction("getMainLightColor", &getFirstThree<&LightBlock::mainLightColor>)
        .staticFunction("setMainLightSpecular", &setColour<&SceneManager::setMainLightSpecular>)
        .staticFunction("getMainLightSpecular", &getFirstThree<&LightBlock::mainLightSpecular>)
        .staticFunction("setSubLightColor", &setColour<&SceneManager::setSubLightColor>)
        .staticFunction("getSubLightColor", &getFirstThree<&LightBlock::subLightColor>)
        .staticFunction("setAmbientColor", &setColour<&SceneManager::setAmbientColor>)
        .staticFunction("getAmbientColor", &getFirstThree<&LightBlock::ambientColor>)
        .staticFunction("setBrightness", &setColour<&SceneManager::setBrightness>)
        .staticFunction("getBrightness", &getFirstThree<&LightBlock::brightness>)
        .staticFunction("setActorMainLightColor", &setColour<&SceneManager::setActorMainLightColor>)
        .staticFunction("getActorMainLightColor", &getFirstThree<&LightBlock::actorMainLightColor>)
        .staticFunction("setActorMainLightSpecular", &setColour<&SceneManager::setActorMainLightSpecular>)
        .staticFunction("getActorMainLightSpecular", &getFirstThree<&LightBlock::actorMainLightSpecular>)
        .staticFunction("setActorSubLightColor", &setColour<&SceneManager::setActorSubLightColor>)
        .staticFunction("getActorSubLightColor", &getFirstThree<&LightBlock::actorSubLightColor>)
        .staticFunction("setActorAmbientColor", &setColour<&SceneManager::setActorAmbientColor>)
        .staticFunction("getActorAmbientColor", &getFirstThree<&LightBlock::actorAmbientColor>)
        .staticFunction("setActorBrightness", &setColour<&SceneManager::setActorBrightness>)
        .staticFunction("getActorBrightness", &getFirstThree<&LightBlock::actorBrightness>)
        .staticFunction("setActorReceiveBlockLight", &LightField<&LightBlock::actorReceiveBlockLight>::set)
        .staticFunction("setUiActorMainLightDir", &setUiActorMainLightDir)
        .staticFunction("getUiActorMainLightDir", &getFirstThree<&LightBlock::uiActorMainLightDir>)
        .staticFunction("setUiActorMainLightColor", &setColour<&SceneManager::setUiActorMainLightColor>)
        .staticFunction("getUiActorMainLightColor", &getFirstThree<&LightBlock::uiActorMainLightColor>)
        .staticFunction("setUiActorSubLightColor", &setUiActorSubLightColor)
        .staticFunction("getUiActorSubLightColor", &getFirstThree<&LightBlock::uiActorSubLightColor>)
        .staticFunction("setUiActorAmbientColor", &setColour<&SceneManager::setUiActorAmbientColor>)
        .staticFunction("getUiActorAmbientColor", &getFirstThree<&LightBlock::uiActorAmbientColor>)
        .staticFunction("setUiActorBrightness", &setColour<&SceneManager::setUiActorBrightness>)
        .staticFunction("getUiActorBrightness", &getFirstThree<&LightBlock::uiActorBrightness>)
        .staticFunction("clearLight", &SceneCall<&SceneManager::clearLights>::call)
        .staticFunction("addLight", &addLight)
        .staticFunction("clearActorLight", &SceneCall<&SceneManager::clearActorLights>::call)
        .staticFunction("addActorLight", &addActorLight)
        .staticFunction("setEmissionColorStrength", &LightField<&LightBlock::emissionColorStrength>::set)
        .staticFunction("setGlobalRoughness", &LightField<&LightBlock::globalRoughness>::set)
        .staticFunction("setGlobalMetalness", &LightField<&LightBlock::globalMetalness>::set)
        .staticFunction("setBlinn", &LightField<&LightBlock::blinn>::set)
        .staticFunction("setHdr", &LightField<&LightBlock::hdr>::set)
        .staticFunction("setReinhard", &LightField<&LightBlock::reinhard>::set)
        .staticFunction("setExposure", &LightField<&LightBlock::exposure>::set)
        .staticFunction("setGamma", &LightField<&LightBlock::gamma>::set)
        .staticFunction("setAmbientStrength", &SceneCall<&SceneManager::setAmbientStrength>::call)
        .staticFunction("setSceneFollowAmbientLight", &setSceneSwitch<SceneManager::SwitchSceneFollowAmbientLight>)
        .staticFunction("getSceneFollowAmbientLight", &getSceneSwitch<SceneManager::SwitchSceneFollowAmbientLight>)
        .staticFunction("setUseXRay", &setSceneSwitch<SceneManager::SwitchUseXRay>)
        .staticFunction("setHideName", &setSceneSwitch<SceneManager::SwitchHideName>)
        .staticFunction("setHideOtherPlayers", &setSceneSwitch<SceneManager::SwitchHideOtherPlayers>)
        .staticFunction("setHideSelf", &setSceneSwitch<SceneManager::SwitchHideSelf>)
        .staticFunction("setHidePlayerOnly", &setSceneSwitch<SceneManager::SwitchHidePlayerOnly>)
        .staticFunction("setEnableOC", &setEnableOC)
        .staticFunction("getEnableOC", &getEnableOC);
}
}
