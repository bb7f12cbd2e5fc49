/*
 * Finds the engine objects that the script forwarders write to, looking them up again on each
 * call, so a pointer from here reflects whether the root or scene manager exists at that moment.
 */
#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include "engine/root/Root.h"

namespace QUADRON::RenderForwarders
{
ZEPH::RenderSettings* renderSettings()
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? &root->getRenderSettings() : nullptr;
}

ZEPH::ShadowSettings* shadowSettings()
{
    ZEPH::RenderSettings* settings = renderSettings();
    return settings != nullptr ? &settings->shadow() : nullptr;
}

ZEPH::SceneManager* sceneManager() { return ZEPH::SceneManager::Instance(); }

ZEPH::SceneState::LightBlock* sceneLights()
{
    ZEPH::SceneManager* scene = sceneManager();
    return scene != nullptr ? &scene->lights() : nullptr;
}
}
