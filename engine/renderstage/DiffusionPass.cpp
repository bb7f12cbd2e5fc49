/*
 * Softens the scene colour with two full-screen passes, the second of which mixes its result back
 * over the scene colour. setUp has to run before draw and uses the post-process stage's quad. draw
 * makes the targets when they are first needed, turns the root's switches into m_sampleStep and
 * m_fStrength, and runs the vertical pass before the horizontal one, which reads its output.
 */
#include "engine/renderstage/DiffusionPass.h"

#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/PostProcessInputs.h"
#include "engine/renderstage/PostProcessRenderStage.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/root/Root.h"

namespace ZEPH
{
void DiffusionPass::setUp(PostProcessRenderStage& stage)
{
    GPUBuffer* vertices = stage.getQuad().vertices.get();
    GPUBuffer* indices = stage.getQuad().indices.get();
    m_vertical.build(Material::create("MaterialVerticalDiffusion"), "DiffusionX", 1, vertices, indices);
    Material& vertical = *m_vertical.material;
    vertical.clearShaderParams(2);
    vertical.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    vertical.addShaderParam("SampStep", SPT_VEC2, &m_sampleStep, 1, 0);

    m_horizontal.build(Material::create("MaterialHorizonDiffusion"), "DiffusionY", 2, vertices, indices);
    Material& horizontal = *m_horizontal.material;
    horizontal.clearShaderParams(4);
    horizontal.addShaderParam("ScnSamp", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    horizontal.addShaderParam("ScnSamp2", SPT_TEXTURE, &kPassUnits[1], 1, 0);
    horizontal.addShaderParam("SampStep", SPT_VEC2, &m_sampleStep, 1, 0);
    horizontal.addShaderParam("Strength", SPT_FLOAT, &m_fStrength, 1, 0);
}

void DiffusionPass::release()
{
    m_horizontal.release();
    m_vertical.release();
    RenderTargetManager* targets = RenderTargetManager::current();
    // The flag is cleared below even if the manager is gone, so a second release destroys nothing
    // and a draw after a new setUp makes the targets again.
    if (targets != nullptr && m_bTargetsReady)
    {
        targets->destroyRenderTarget(RTI_HorizonDiffusionMap);
        targets->destroyRenderTarget(RTI_VerticalDiffusionMap);
    }
    m_bTargetsReady = false;
}

void DiffusionPass::draw()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    const Root* root = Root::Instance();
    // An unset vertical material means setUp has not run or release has, so nothing is drawn.
    if (targets == nullptr || root == nullptr || !m_vertical.material)
        return;
    if (!m_bTargetsReady)
        m_bTargetsReady = targets->initDiffusionRT();
    if (!m_bTargetsReady)
        return;
    const RenderSwitches& switches = root->getRenderSettings().switches();
    m_fStrength = switches.diffusionStrength;
    const float step = switches.diffusionSampStep * 0.001f;
    const float height = static_cast<float>(targets->getScreenHeight());
    // Scaling the second component by the aspect ratio makes both steps cover the same number of
    // pixels. A diffusionSampStep of 2 at 1920 by 1080 gives 0.002 and about 0.00356, which is
    // 3.84 pixels each way. A height of 0 falls back to an aspect of 1 and avoids the division.
    const float aspect = height > 0.0f ? static_cast<float>(targets->getScreenWidth()) / height : 1.0f;
    m_sampleStep = Vector2(step, step * aspect);
    drawVertical(*targets);
    drawHorizontal(*targets);
}

void DiffusionPass::drawVertical(RenderTargetManager& targets)
{
    StageTiming timing("DiffusionStage-verticalDiffusion");
    Material& vertical = *m_vertical.material;
    vertical.modifyShaderParam("SampStep", SPT_VEC2, &m_sampleStep, 1, 0);
    targets.beginRenderTarget(RTI_VerticalDiffusionMap, false, Color(), false, 1.0f, false, 0);
    vertical.setTexture(0, colourOf(targets, RTI_LDRSceneColorMap));
    m_vertical.draw();
    targets.endRenderTarget(RTI_VerticalDiffusionMap);
}

void DiffusionPass::drawHorizontal(RenderTargetManager& targets)
{
    StageTiming timing("DiffusionStage-horizonDiffusion");
    Material& horizontal = *m_horizontal.material;
    horizontal.modifyShaderParam("SampStep", SPT_VEC2, &m_sampleStep, 1, 0);
    // The pass below draws into the scene colour and so cannot sample it. Its picture is copied
    // away first and read from the copy on unit 1, beside the vertical result on unit 0.
    targets.updateRenderTarget(RTI_LDRSceneColorMap, RTI_HorizonDiffusionMap, true, true, false);
    targets.beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
    horizontal.clearTexture(0);
    horizontal.clearTexture(1);
    horizontal.setTexture(0, colourOf(targets, RTI_VerticalDiffusionMap));
    horizontal.setTexture(1, colourOf(targets, RTI_HorizonDiffusionMap));
    m_horizontal.draw();
    targets.endRenderTarget(RTI_LDRSceneColorMap);
}
}
