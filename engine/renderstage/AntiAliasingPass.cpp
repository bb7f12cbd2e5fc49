/*
 * Sets up one full-screen pass with its material, then draws it over the scene colour; setUp must
 * run before draw, which uses the pass built there.
 */
#include "engine/renderstage/AntiAliasingPass.h"

#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/PostProcessInputs.h"
#include "engine/renderstage/PostProcessRenderStage.h"
#include "engine/renderstage/ScreenSampler.h"

namespace ZEPH
{
void AntiAliasingPass::setUp(PostProcessRenderStage& stage)
{
    m_pass.build(Material::create("MaterialFXAA"), "FXAA", 0, stage.getQuad().vertices.get(),
                 stage.getQuad().indices.get());
    Material& material = *m_pass.material;
    material.setSamplerState(0, completeScreenSampler());
    material.clearShaderParams(2);
    material.addShaderParam("tex", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    material.addShaderParam("screenSize", SPT_VEC2, &stage.getScreenSize(), 1, 0);
}

void AntiAliasingPass::draw()
{
    // The colour texture is looked up again at each draw, not kept from setUp; a current render
    // target manager must exist.
    drawThroughScratch(m_pass, [](Material& material) {
        material.setTexture(0, colourOf(*RenderTargetManager::current(), RTI_LDRSceneColorMap));
    });
}
}
