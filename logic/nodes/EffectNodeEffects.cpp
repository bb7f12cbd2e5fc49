/*
 * Stands between effect nodes and the engine's singletons, so that a missing manager, scene, root
 * or file system yields a harmless answer instead of a null access. Callers go through get() for
 * each use, which picks the installed object or a built-in one. The camera is shared by all
 * effects through one static pointer variable, refreshed on setup and on every request for the
 * camera position.
 */
#include "logic/nodes/EffectNodeEffects.h"

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/RenderSettings.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

namespace QUADRON
{
namespace
{
// Not owned: whoever installs an object keeps it alive until another one, or null, is installed.
EffectNodeEffects* s_pInstalledEffects = nullptr;

// The variable the effects read their camera through; each frame's distance test points it at
// the main camera of the moment, so an effect follows whichever camera is the main one.
ZEPH::Camera*& mainCameraSlot()
{
    static ZEPH::Camera* s_pCamera = nullptr;
    return s_pCamera;
}

ZEPH::Camera* refreshMainCamera()
{
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    mainCameraSlot() = scene != nullptr ? scene->getMainCamera() : nullptr;
    return mainCameraSlot();
}

ZEPH::EffectSystemManager* effectManager() { return ZEPH::EffectSystemManager::Instance(); }
}

EffectNodeEffects& EffectNodeEffects::get()
{
    static EffectNodeEffects s_engine;
    return s_pInstalledEffects != nullptr ? *s_pInstalledEffects : s_engine;
}

// Takes effect at the next get(), also for nodes that already hold an effect. Their effect would
// then be destroyed through a different object than the one that created it, so switch while no
// node holds one.
void EffectNodeEffects::install(EffectNodeEffects* effects) { s_pInstalledEffects = effects; }

bool EffectNodeEffects::hasManager() const { return effectManager() != nullptr; }

ZEPH::EffectSystem* EffectNodeEffects::create(const ZEPH::String& name, const ZEPH::String& path)
{
    ZEPH::EffectSystemManager* effects = effectManager();
    return effects != nullptr ? effects->createEffectSystem(name, path, false) : nullptr;
}

void EffectNodeEffects::destroy(ZEPH::EffectSystem* effect)
{
    // Without a manager the call does nothing.
    if (ZEPH::EffectSystemManager* effects = effectManager())
        effects->destroyEffectSystem(effect);
}

void EffectNodeEffects::setup(ZEPH::EffectSystem* effect, ZEPH::SceneNode* node)
{
    effect->setParentSceneNode(node);
    effect->prepare(false);
    refreshMainCamera();
    // Passes the variable's address, not the camera, so a later refresh reaches this effect
    // without another call. Being a function static, the variable outlives the effects that point
    // to it.
    effect->setCurrentCamera(&mainCameraSlot());
}

// From here through updateRenderData the effect must not be null; EffectNode tests its pointer
// before calling.
void EffectNodeEffects::start(ZEPH::EffectSystem* effect) { effect->start(); }

void EffectNodeEffects::stop(ZEPH::EffectSystem* effect, bool letFinish) { effect->stop(letFinish); }

void EffectNodeEffects::pause(ZEPH::EffectSystem* effect) { effect->pause(); }

void EffectNodeEffects::resume(ZEPH::EffectSystem* effect) { effect->resume(); }

void EffectNodeEffects::update(ZEPH::EffectSystem* effect, std::int32_t milliseconds) { effect->frameMove(milliseconds); }

void EffectNodeEffects::updateRenderData(ZEPH::EffectSystem* effect) { effect->updateRenderQueue(); }

ZEPH::Vector3 EffectNodeEffects::cameraPosition()
{
    const ZEPH::Camera* camera = refreshMainCamera();
    return camera != nullptr ? camera->getPosition() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

float EffectNodeEffects::defaultViewDistance()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Without a root, a freshly constructed RenderSwitches supplies its built-in distance.
    return root != nullptr ? root->getRenderSettings().switches().worldEffectVisualDistance
                           : ZEPH::RenderSwitches().worldEffectVisualDistance;
}

bool EffectNodeEffects::isFileExist(const ZEPH::String& path)
{
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    // No file manager counts as a missing file, which makes EffectNode::onDownloaded return early.
    return files != nullptr && files->isFileExist(path);
}
}
