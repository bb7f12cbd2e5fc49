/*
 * Runs the installed hooks that draw the entity GUI and then the scene GUI, each in its own CPU
 * timing scope, and draws nothing while the root reports the new UI.
 */
#include "engine/renderstage/SceneUIRenderStage.h"

#include "engine/renderstage/RenderStageManager.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/root/Root.h"

namespace ZEPH
{
void SceneUIRenderStage::render()
{
    const Root* root = Root::Instance();
    RenderStageManager* stages = RenderStageManager::Instance();
    // Both pointers are checked first because the settings and the hooks below are references
    // taken through them.
    if (root == nullptr || stages == nullptr || root->isNewUI())
        return;
    const RenderSwitches& switches = root->getRenderSettings().switches();
    const RenderStageHooks& hooks = stages->hooks();
    if (drawsEntityGUI(switches, hooks))
    {
        StageTiming timing("(RT)RenderEntityGUI", StageTiming::CpuOnly);
        hooks.renderEntityGUI();
    }
    if (drawsSceneGUI(switches, hooks))
    {
        StageTiming timing("(RT)RenderSceneGUI", StageTiming::CpuOnly);
        hooks.renderSceneGUI();
    }
}
}
