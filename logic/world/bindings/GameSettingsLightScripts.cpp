/*
 * Gives scripts control of the scene's lighting, its visibility switches and its occlusion culling
 * through the GameSettings object. That object is only the receiver of the call: the functions
 * here ignore it and look up the scene manager, its light block or its current scene anew on each
 * call. The setters defined here silently do nothing when that target is absent, while the getters
 * answer a default. bindSceneLightScripts ties the functions to their script names, and most
 * colour entries are instances of two templates chosen by a member pointer.
 */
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
    // The scene's setters take four floats, so a script colour (0.2, 0.4, 0.6) arrives as {0.2,
    // 0.4, 0.6, 1}.
    const float rgba[4] = {colour.x, colour.y, colour.z, 1.0f};
    if (SceneManager* scene = sceneManager())
        (scene->*Setter)(rgba);
}

// Reads a four-float member of the light block, picked at compile time, and drops the fourth
// component. Directions go through it as well, because the block stores them in arrays of the same
// size. Scripts thus read back what the block holds now, not what they last passed to a setter.
template <ColourMember Member>
Vector3 getFirstThree(GameSettings*)
{
    const LightBlock* lights = sceneLights();
    // Stands in when there is no light block, so a script gets the initial values of a fresh block
    // and not an error. It has to outlive the pointer taken below, which may point into it.
    const LightBlock defaults;
    const float* rgba = (lights != nullptr ? *lights : defaults).*Member;
    return Vector3(rgba[0], rgba[1], rgba[2]);
}

// Directions have their own setters because the scene takes them as three separate components,
// which does not fit the four-float signature that setColour expects. The vector is passed on as
// given, without being normalised here.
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

// The one colour setter outside setColour: the scene's function takes three components here, so no
// alpha is supplied. Its getter is still an ordinary getFirstThree instance.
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
    // The braces value-initialise the frame, so a member that is not filled below does not hold
    // garbage. Scene frames rely on this until addLight adds their direction; the hour and the
    // duration are stored unchanged.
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
    // Leaves before the key frame is built, as there is nothing to add it to.
    if (scene == nullptr)
        return;
    auto light = keyFrameOf<SceneManager::LightKeyFrame>(mainColour, subColour, ambient, brightness, startHour, duration);
    // The direction is set apart from the shared part because actor key frames are built without
    // one.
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

// The switch is a template argument, so each script name gets its own function with the same plain
// signature and scripts never pass a switch number.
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
    // Without a scene manager the answer is false, whatever the switch's initial value would be;
    // this differs from the colour getters, which answer the defaults of the block.
    return scene != nullptr && scene->getSwitch(Which);
}

// Null both when there is no scene manager and when the manager has no current scene, so callers
// need just one test.
ZEPH::FrameScene* currentScene()
{
    SceneManager* scene = sceneManager();
    return scene != nullptr ? scene->getCurrentScene() : nullptr;
}

// Occlusion culling belongs to the current scene and not to the manager. A call made while no
// scene is current is lost, since nothing here remembers the value for later.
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
    // Each entry pairs a script name with a function fixed at compile time, so a getter and a
    // setter match only if both name the same light: check the member pointer as well as the
    // string when adding a pair. Script and C++ names can differ, as in "clearLight" for
    // clearLights. Several entries have no getter, among them the tone and material values and
    // every switch except the one for following the ambient light.
    bindings.method<&setMainLightDir>("setMainLightDir")
        .method<&getFirstThree<&LightBlock::mainLightDir>>("getMainLightDir")
        .method<&setColour<&SceneManager::setMainLightColor>>("setMainLightColor")
        .method<&getFirstThree<&LightBlock::mainLightColor>>("getMainLightColor")
        .method<&setColour<&SceneManager::setMainLightSpecular>>("setMainLightSpecular")
        .method<&getFirstThree<&LightBlock::mainLightSpecular>>("getMainLightSpecular")
        .method<&setColour<&SceneManager::setSubLightColor>>("setSubLightColor")
        .method<&getFirstThree<&LightBlock::subLightColor>>("getSubLightColor")
        .method<&setColour<&SceneManager::setAmbientColor>>("setAmbientColor")
        .method<&getFirstThree<&LightBlock::ambientColor>>("getAmbientColor")
        .method<&setColour<&SceneManager::setBrightness>>("setBrightness")
        .method<&getFirstThree<&LightBlock::brightness>>("getBrightness")
        .method<&setColour<&SceneManager::setActorMainLightColor>>("setActorMainLightColor")
        .method<&getFirstThree<&LightBlock::actorMainLightColor>>("getActorMainLightColor")
        .method<&setColour<&SceneManager::setActorMainLightSpecular>>("setActorMainLightSpecular")
        .method<&getFirstThree<&LightBlock::actorMainLightSpecular>>("getActorMainLightSpecular")
        .method<&setColour<&SceneManager::setActorSubLightColor>>("setActorSubLightColor")
        .method<&getFirstThree<&LightBlock::actorSubLightColor>>("getActorSubLightColor")
        .method<&setColour<&SceneManager::setActorAmbientColor>>("setActorAmbientColor")
        .method<&getFirstThree<&LightBlock::actorAmbientColor>>("getActorAmbientColor")
        .method<&setColour<&SceneManager::setActorBrightness>>("setActorBrightness")
        .method<&getFirstThree<&LightBlock::actorBrightness>>("getActorBrightness")
        .method<&LightField<&LightBlock::actorReceiveBlockLight>::set>("setActorReceiveBlockLight")
        .method<&setUiActorMainLightDir>("setUiActorMainLightDir")
        .method<&getFirstThree<&LightBlock::uiActorMainLightDir>>("getUiActorMainLightDir")
        .method<&setColour<&SceneManager::setUiActorMainLightColor>>("setUiActorMainLightColor")
        .method<&getFirstThree<&LightBlock::uiActorMainLightColor>>("getUiActorMainLightColor")
        .method<&setUiActorSubLightColor>("setUiActorSubLightColor")
        .method<&getFirstThree<&LightBlock::uiActorSubLightColor>>("getUiActorSubLightColor")
        .method<&setColour<&SceneManager::setUiActorAmbientColor>>("setUiActorAmbientColor")
        .method<&getFirstThree<&LightBlock::uiActorAmbientColor>>("getUiActorAmbientColor")
        .method<&setColour<&SceneManager::setUiActorBrightness>>("setUiActorBrightness")
        .method<&getFirstThree<&LightBlock::uiActorBrightness>>("getUiActorBrightness")
        .method<&SceneCall<&SceneManager::clearLights>::call>("clearLight")
        .method<&addLight>("addLight")
        .method<&SceneCall<&SceneManager::clearActorLights>::call>("clearActorLight")
        .method<&addActorLight>("addActorLight")
        .method<&LightField<&LightBlock::emissionColorStrength>::set>("setEmissionColorStrength")
        .method<&LightField<&LightBlock::globalRoughness>::set>("setGlobalRoughness")
        .method<&LightField<&LightBlock::globalMetalness>::set>("setGlobalMetalness")
        .method<&LightField<&LightBlock::blinn>::set>("setBlinn")
        .method<&LightField<&LightBlock::hdr>::set>("setHdr")
        .method<&LightField<&LightBlock::reinhard>::set>("setReinhard")
        .method<&LightField<&LightBlock::exposure>::set>("setExposure")
        .method<&LightField<&LightBlock::gamma>::set>("setGamma")
        .method<&SceneCall<&SceneManager::setAmbientStrength>::call>("setAmbientStrength")
        .method<&setSceneSwitch<SceneManager::SwitchSceneFollowAmbientLight>>("setSceneFollowAmbientLight")
        .method<&getSceneSwitch<SceneManager::SwitchSceneFollowAmbientLight>>("getSceneFollowAmbientLight")
        .method<&setSceneSwitch<SceneManager::SwitchUseXRay>>("setUseXRay")
        .method<&setSceneSwitch<SceneManager::SwitchHideName>>("setHideName")
        .method<&setSceneSwitch<SceneManager::SwitchHideOtherPlayers>>("setHideOtherPlayers")
        .method<&setSceneSwitch<SceneManager::SwitchHideSelf>>("setHideSelf")
        .method<&setSceneSwitch<SceneManager::SwitchHidePlayerOnly>>("setHidePlayerOnly")
        .method<&setEnableOC>("setEnableOC")
        .method<&getEnableOC>("getEnableOC");
}
}
