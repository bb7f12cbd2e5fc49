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
    bindings.staticFunction<&setMainLightDir>("setMainLightDir")
        .staticFunction<&getFirstThree<&LightBlock::mainLightDir>>("getMainLightDir")
        .staticFunction<&setColour<&SceneManager::setMainLightColor>>("setMainLightColor")
        .staticFunction<&getFirstThree<&LightBlock::mainLightColor>>("getMainLightColor")
        .staticFunction<&setColour<&SceneManager::setMainLightSpecular>>("setMainLightSpecular")
        .staticFunction<&getFirstThree<&LightBlock::mainLightSpecular>>("getMainLightSpecular")
        .staticFunction<&setColour<&SceneManager::setSubLightColor>>("setSubLightColor")
        .staticFunction<&getFirstThree<&LightBlock::subLightColor>>("getSubLightColor")
        .staticFunction<&setColour<&SceneManager::setAmbientColor>>("setAmbientColor")
        .staticFunction<&getFirstThree<&LightBlock::ambientColor>>("getAmbientColor")
        .staticFunction<&setColour<&SceneManager::setBrightness>>("setBrightness")
        .staticFunction<&getFirstThree<&LightBlock::brightness>>("getBrightness")
        .staticFunction<&setColour<&SceneManager::setActorMainLightColor>>("setActorMainLightColor")
        .staticFunction<&getFirstThree<&LightBlock::actorMainLightColor>>("getActorMainLightColor")
        .staticFunction<&setColour<&SceneManager::setActorMainLightSpecular>>("setActorMainLightSpecular")
        .staticFunction<&getFirstThree<&LightBlock::actorMainLightSpecular>>("getActorMainLightSpecular")
        .staticFunction<&setColour<&SceneManager::setActorSubLightColor>>("setActorSubLightColor")
        .staticFunction<&getFirstThree<&LightBlock::actorSubLightColor>>("getActorSubLightColor")
        .staticFunction<&setColour<&SceneManager::setActorAmbientColor>>("setActorAmbientColor")
        .staticFunction<&getFirstThree<&LightBlock::actorAmbientColor>>("getActorAmbientColor")
        .staticFunction<&setColour<&SceneManager::setActorBrightness>>("setActorBrightness")
        .staticFunction<&getFirstThree<&LightBlock::actorBrightness>>("getActorBrightness")
        .staticFunction<&LightField<&LightBlock::actorReceiveBlockLight>::set>("setActorReceiveBlockLight")
        .staticFunction<&setUiActorMainLightDir>("setUiActorMainLightDir")
        .staticFunction<&getFirstThree<&LightBlock::uiActorMainLightDir>>("getUiActorMainLightDir")
        .staticFunction<&setColour<&SceneManager::setUiActorMainLightColor>>("setUiActorMainLightColor")
        .staticFunction<&getFirstThree<&LightBlock::uiActorMainLightColor>>("getUiActorMainLightColor")
        .staticFunction<&setUiActorSubLightColor>("setUiActorSubLightColor")
        .staticFunction<&getFirstThree<&LightBlock::uiActorSubLightColor>>("getUiActorSubLightColor")
        .staticFunction<&setColour<&SceneManager::setUiActorAmbientColor>>("setUiActorAmbientColor")
        .staticFunction<&getFirstThree<&LightBlock::uiActorAmbientColor>>("getUiActorAmbientColor")
        .staticFunction<&setColour<&SceneManager::setUiActorBrightness>>("setUiActorBrightness")
        .staticFunction<&getFirstThree<&LightBlock::uiActorBrightness>>("getUiActorBrightness")
        .staticFunction<&SceneCall<&SceneManager::clearLights>::call>("clearLight")
        .staticFunction<&addLight>("addLight")
        .staticFunction<&SceneCall<&SceneManager::clearActorLights>::call>("clearActorLight")
        .staticFunction<&addActorLight>("addActorLight")
        .staticFunction<&LightField<&LightBlock::emissionColorStrength>::set>("setEmissionColorStrength")
        .staticFunction<&LightField<&LightBlock::globalRoughness>::set>("setGlobalRoughness")
        .staticFunction<&LightField<&LightBlock::globalMetalness>::set>("setGlobalMetalness")
        .staticFunction<&LightField<&LightBlock::blinn>::set>("setBlinn")
        .staticFunction<&LightField<&LightBlock::hdr>::set>("setHdr")
        .staticFunction<&LightField<&LightBlock::reinhard>::set>("setReinhard")
        .staticFunction<&LightField<&LightBlock::exposure>::set>("setExposure")
        .staticFunction<&LightField<&LightBlock::gamma>::set>("setGamma")
        .staticFunction<&SceneCall<&SceneManager::setAmbientStrength>::call>("setAmbientStrength")
        .staticFunction<&setSceneSwitch<SceneManager::SwitchSceneFollowAmbientLight>>("setSceneFollowAmbientLight")
        .staticFunction<&getSceneSwitch<SceneManager::SwitchSceneFollowAmbientLight>>("getSceneFollowAmbientLight")
        .staticFunction<&setSceneSwitch<SceneManager::SwitchUseXRay>>("setUseXRay")
        .staticFunction<&setSceneSwitch<SceneManager::SwitchHideName>>("setHideName")
        .staticFunction<&setSceneSwitch<SceneManager::SwitchHideOtherPlayers>>("setHideOtherPlayers")
        .staticFunction<&setSceneSwitch<SceneManager::SwitchHideSelf>>("setHideSelf")
        .staticFunction<&setSceneSwitch<SceneManager::SwitchHidePlayerOnly>>("setHidePlayerOnly")
        .staticFunction<&setEnableOC>("setEnableOC")
        .staticFunction<&getEnableOC>("getEnableOC");
}
}
