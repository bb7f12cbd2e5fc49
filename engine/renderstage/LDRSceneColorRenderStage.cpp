#include "engine/renderstage/LDRSceneColorRenderStage.h"

#include "engine/rendercore/GlobalClearColor.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
void LDRSceneColorRenderStage::render()
{
    SceneColorFrame::fitViewport();
    m_frame.renderVolumetricCloud();
    if (RenderTargetManager* targets = RenderTargetManager::current())
        // The world's clear colour: between the sky's lower edge and the terrain's end no draw
        // covers the frame, and the fog has to meet there.
        targets->beginRenderTarget(RTI_LDRSceneColorMap, true, GlobalClearColor::get(), true, 1.0f, false, 0);
    if (SceneManager* scene = SceneManager::Instance())
        scene->renderScene();
    SceneColorFrame::renderDistortionAndQueries();
}
}
