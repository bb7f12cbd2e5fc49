/*
 * Builds, draws and frees a single full-screen draw, and offers a way to run one over the scene
 * colour through a scratch target. build joins material, program and quad input; draw uses them,
 * and release lets them go. A part that could not be made stays null, and draw then answers false.
 */
#include "engine/renderstage/FullScreenPass.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/ScreenSampler.h"

namespace ZEPH
{
void FullScreenPass::build(Ref<Material> made, const char* programName, std::int32_t sampledUnits,
                           GPUBuffer* vertices, GPUBuffer* indices)
{
    // Lets the same pass be built again. The material passed in must not be null, as it is used
    // without a check.
    release();
    material = std::move(made);
    ShaderProgramManager* programs = ShaderProgramManager::current();
    ShaderProgram* program = programs != nullptr ? programs->getShaderProgram(programName) : nullptr;
    if (program != nullptr)
        material->setSharedProgram(program);
    material->updateSortKey();
    DepthStencilState::DepthStencilDesc depth;
    // The quad must neither be rejected by depth already in the target nor overwrite it. A caller
    // wanting a depth test sets its own state after build.
    depth.depthEnable = false;
    depth.writeDepth = false;
    material->setDepthState(depth);
    for (std::int32_t unit = 0; unit < sampledUnits; ++unit)
        material->setSamplerState(unit, screenSampler(SamplerState::FO_LINEAR));
    renderable = std::make_unique<Renderable>(nullptr);
    renderable->setMaterial(material.get());
    if (vertices != nullptr && indices != nullptr)
        input = ScreenQuad::makeInput(ScreenQuad::vertexElements(), program, vertices, indices);
    renderable->renderInput = input.get();
}

void FullScreenPass::release()
{
    // The renderable goes first because it holds plain pointers to the input and the material.
    renderable.reset();
    input.reset();
    material = nullptr;
}

bool FullScreenPass::draw()
{
    Renderer* renderer = Renderer::current();
    // Activation comes last in the chain, so it is not tried when there is nothing to draw.
    if (renderer == nullptr || !material || !input || !material->active())
        return false;
    renderer->render(input.get(), true, false);
    return true;
}

void drawThroughScratch(FullScreenPass& pass, const std::function<void(Material&)>& bindTextures)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets == nullptr || !pass.material)
        return;
    // Drawing apart lets the pass sample the scene colour without reading the target it is
    // writing. Textures are bound before pass.draw(), which activates the material.
    targets->beginRenderTarget(RTI_LDRSceneColorMap_Half, false, Color(), false, 1.0f, false, 0);
    if (bindTextures)
        bindTextures(*pass.material);
    pass.draw();
    targets->endRenderTarget(RTI_LDRSceneColorMap_Half);
    targets->updateRenderTarget(RTI_LDRSceneColorMap_Half, RTI_LDRSceneColorMap, false, false, false);
}
}
