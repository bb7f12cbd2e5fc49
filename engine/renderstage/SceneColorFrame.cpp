/*
 * Holds the steps that surround the drawing of the scene colour: fitting the viewport, the cloud
 * pass, and distortion followed by the query objects. The effects' own drawing is reached through
 * the stage manager's hooks, which may be empty, so a missing system skips its part. The one state
 * kept is whether the cloud target was made. renderDistortionAndQueries ends and begins
 * RTI_LDRSceneColorMap again, so it belongs where that target is being drawn.
 */
#include "engine/renderstage/SceneColorFrame.h"

#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
constexpr std::int32_t kQueryMaskAfterDistortion = 4;

RenderStageHooks* stageHooks()
{
    RenderStageManager* stages = RenderStageManager::Instance();
    return stages != nullptr ? &stages->hooks() : nullptr;
}

// Calling an empty std::function throws, so a hook not yet installed is passed over.
void callHook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

bool filterAdditional()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().switches().enableFilterAdditional;
}
}

void SceneColorFrame::fitViewport()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || renderer->getDefaultViewport() == nullptr)
        return;
    Viewport& viewport = *renderer->getDefaultViewport();
    viewport.resize(viewport.getLeft(), viewport.getTop(), renderer->getScreenWidth(), renderer->getScreenHeight());
}

void SceneColorFrame::renderVolumetricCloud()
{
    StageTiming timing("(RT)VolumetricCloud");
    RenderTargetManager* targets = RenderTargetManager::current();
    const Root* root = Root::Instance();
    if (targets == nullptr || root == nullptr)
        return;
    const RenderSettings& settings = root->getRenderSettings();
    // Quality level 0 counts as switched off, and then the target is released below.
    if (settings.switches().enableVolumetricCloud && settings.getCurQualityLevel() != 0)
    {
        // The flag records that the target was asked for, not that it exists: it is asked for once
        // per switch-on, and the lookup below covers a target that is not there.
        if (!m_bCloudTargetMade)
        {
            targets->initVolumetricCloudRT();
            m_bCloudTargetMade = true;
        }
        if (targets->findRenderTarget(RTI_VolumetricCloud) == nullptr)
            return;
        // Cleared to transparent black on every frame, so without a hook the target holds no
        // clouds from an earlier one.
        targets->beginRenderTarget(RTI_VolumetricCloud, true, Color(0.0f, 0.0f, 0.0f, 0.0f), true, 1.0f, false, 0);
        if (RenderStageHooks* hooks = stageHooks())
            callHook(hooks->renderVolumetricCloud);
        targets->endRenderTarget(RTI_VolumetricCloud);
        return;
    }
    // Resetting the flag makes this happen once: later frames without clouds do nothing, and
    // switching them on again makes a new target.
    if (m_bCloudTargetMade)
    {
        targets->destroyRenderTarget(RTI_VolumetricCloud);
        m_bCloudTargetMade = false;
    }
}

void SceneColorFrame::renderDistortionAndQueries()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    RenderStageHooks* hooks = stageHooks();
    {
        // The block ends this timing before the query objects start theirs.
        StageTiming timing("(RT)EffectDistortion");
        const Root* root = Root::Instance();
        // The installed hook first: the root's switch is a call into its subsystems.
        const bool distortion = hooks != nullptr && hooks->hasDistortionEffect && root != nullptr &&
                                root->getEnableDistortion() && targets != nullptr &&
                                targets->getRenderTargetByID(RTI_SceneColorMap) != nullptr &&
                                hooks->hasDistortionEffect();
        if (distortion)
        {
            // The scene colour is ended before it is copied, then begun again without a clear, so
            // that the effects draw over the scene already in it.
            targets->endRenderTarget(RTI_LDRSceneColorMap);
            if (filterAdditional())
                targets->updateRenderTargetWithFilter(RTI_LDRSceneColorMap, RTI_SceneColorMap, false, false, false);
            else
                targets->updateRenderTarget(RTI_LDRSceneColorMap, RTI_SceneColorMap, false, false, false);
            targets->beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
            // The pass over the scene copy goes first, so that it does not cover the effects'
            // layers.
            callHook(hooks->renderDistortion);
            callHook(hooks->renderDistortionEffects);
        }
        if (hooks != nullptr)
            callHook(hooks->prepareRenderLists);
    }
    SceneManager* scene = SceneManager::Instance();
    // Does not depend on the stage hooks or on distortion: the query objects are drawn whenever
    // the scene manager has the hook.
    if (scene != nullptr && scene->renderHooks().renderQueryObjects)
    {
        StageTiming timing("(RT)QueryObject_AfterEffectDistortion");
        scene->renderHooks().renderQueryObjects(kQueryMaskAfterDistortion);
    }
}
}
