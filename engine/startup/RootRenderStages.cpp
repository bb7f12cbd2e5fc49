// The root's part in the render stages: it makes the stage manager when the renderer is set up,
// points the renderer's frames, the deferred switch and the scene's light-bake switch at it,
// and deletes it at shut-down. The stages live above the root (engine/renderstage).
#include "engine/startup/RootRenderStages.h"

#include "engine/effect/EffectSystemManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/renderstage/GaussianBlurringHelper.h"
#include "engine/renderstage/RenderStage.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
bool initRenderStages(Root& root, Renderer& renderer)
{
    RenderStageManager* stages = Singleton<RenderStageManager>::create();
    if (stages == nullptr || !stages->initialize())
    {
        ZEPH_LOG_ERROR("Initialize RenderStageManager Failed !");
        return false;
    }
    ZEPH_LOG_INFO("Initialize RenderStageManager Success !");
    GaussianBlurringHelper::resetFilterCache();
    renderer.setRenderStagesHook([] {
        if (RenderStageManager* manager = RenderStageManager::Instance())
            manager->render();
    });
    root.getRenderSettings().setDeferredHook([](bool deferred) {
        if (RenderStageManager* manager = RenderStageManager::Instance())
            manager->setDeferredRendering(deferred);
    });
    if (SceneManager* scene = SceneManager::Instance())
    {
        scene->renderHooks().setRenderStageEnable = [](std::int32_t id, bool enable) {
            RenderStageManager* manager = RenderStageManager::Instance();
            if (RenderStage* stage = manager != nullptr ? manager->getRenderStageByID(id) : nullptr)
                stage->setEnable(enable);
        };
    }
    return true;
}

// The scene-colour stages' distortion steps: the pass over the scene copy, then the effects'
// own textures, then the return of the frame's renderables.
void connectEffectStages()
{
    RenderStageManager* stages = RenderStageManager::Instance();
    if (stages == nullptr)
        return;
    RenderStageHooks& hooks = stages->hooks();
    hooks.hasDistortionEffect = [] {
        EffectSystemManager* effects = EffectSystemManager::Instance();
        return effects != nullptr && effects->hasDistortionEffects();
    };
    hooks.renderDistortion = [] {
        if (EffectSystemManager* effects = EffectSystemManager::Instance())
            effects->renderDistortionEffects();
    };
    hooks.renderDistortionEffects = [] {
        if (EffectSystemManager* effects = EffectSystemManager::Instance())
            effects->renderAfterDistortion();
    };
    hooks.prepareRenderLists = [] {
        if (EffectSystemManager* effects = EffectSystemManager::Instance())
            effects->prepareRenderLists();
    };
}

// The scene-UI stage's steps: head windows, then scene windows, into their targets.
void connectGUIStages()
{
    RenderStageManager* stages = RenderStageManager::Instance();
    if (stages == nullptr)
        return;
    RenderStageHooks& hooks = stages->hooks();
    hooks.renderEntityGUI = [] {
        if (GUISystem* gui = GUISystem::Instance())
            gui->RenderEntityGUI();
    };
    hooks.renderSceneGUI = [] {
        if (GUISystem* gui = GUISystem::Instance())
            gui->RenderSceneGUI();
    };
}

void destroyRenderStages()
{
    if (RenderStageManager::Instance() == nullptr)
        return;
    if (Renderer* renderer = Renderer::current())
        renderer->setRenderStagesHook(nullptr);
    Singleton<RenderStageManager>::destroy();
}
}
