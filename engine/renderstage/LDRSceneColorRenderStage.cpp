#include "engine/renderstage/LDRSceneColorRenderStage.h"

#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/SceneManager.h"

namespace ZEPH
{
void LDRSceneColorRenderStage::render()
{
    SceneColorFrame::fitViewport();
    m_frame.renderVolumetricCloud();
    if (RenderTargetManager* targets = RenderTargetManager::current())
        targets->beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.0f, 0.0f, 0.0f, 1.0f), true, 1.0f, false, 0);
    if (SceneManager* scene = SceneManager::Instance())
        scene->renderScene();
    SceneColorFrame::renderDistortionAndQueries();
}
}
