/*
 * Runs one bloom pass over the scene colour when setPending has asked for it, and otherwise
 * returns at once. render uses up the request, fills the block-bloom target from the scene colour,
 * hands the current switches to the stage manager's BloomHelper and copies the composed picture
 * back. initialize has to build the pass first, while the target is made later, by the first
 * pending frame that gets that far.
 */
#include "engine/renderstage/BloomBlockRenderStage.h"

#include "engine/math/Vector3.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/BloomHelper.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
const std::int32_t kBlockBloomSceneUnit = 0;
constexpr std::int32_t kBlockBloomBlurDualKawase = 1;
}

BloomBlockRenderStage::~BloomBlockRenderStage() { destroy(); }

bool BloomBlockRenderStage::initialize()
{
    if (m_bInitialised)
        return true;
    m_quad.buildBuffers();
    m_pass.build(Material::create("MaterialBloomBlock"), "FetchBloomBlock", 1, m_quad.vertices.get(),
                 m_quad.indices.get());
    Material& material = *m_pass.material;
    material.clearShaderParams(1);
    material.addShaderParam("texSampler", SPT_TEXTURE, &kBlockBloomSceneUnit, 1, 0);
    material.setBlendState(BlendState::BlendDesc());
    m_bInitialised = true;
    return true;
}

void BloomBlockRenderStage::destroy()
{
    m_pass.release();
    m_quad = ScreenQuad();
    // The target is destroyed only if this stage made it, and the cleared flags make a second
    // call, such as the destructor's after an explicit destroy, skip this step.
    if (RenderTargetManager* targets = RenderTargetManager::current(); targets != nullptr && m_bTargetMade)
        targets->destroyRenderTarget(RTI_BlockBloom);
    m_bTargetMade = false;
    m_bInitialised = false;
}

void BloomBlockRenderStage::render()
{
    if (!m_bPending)
        return;
    // The request is spent before the checks below: a frame that cannot draw drops it, and two
    // requests before one frame give one pass.
    m_bPending = false;
    RenderTargetManager* targets = RenderTargetManager::current();
    const Root* root = Root::Instance();
    RenderStageManager* stages = RenderStageManager::Instance();
    if (targets == nullptr || root == nullptr || !m_pass.material)
        return;
    if (!m_bTargetMade)
        m_bTargetMade = targets->initBloomBlockRT();
    if (targets->findRenderTarget(RTI_BlockBloom) == nullptr)
        return;
    targets->beginRenderTarget(RTI_BlockBloom, true, Color(0.0f, 0.0f, 0.0f, 0.0f), true, 1.0f, true, 0);
    const RenderTarget* scene = targets->getRenderTargetByID(RTI_LDRSceneColorMap);
    m_pass.material->setTexture(kBlockBloomSceneUnit, scene != nullptr ? scene->getColourTexture(0) : nullptr);
    m_pass.draw();
    targets->endRenderTarget(RTI_BlockBloom);

    BloomHelper* bloom = stages != nullptr ? stages->getBloomHelper() : nullptr;
    if (bloom == nullptr)
        return;
    const RenderSwitches& switches = root->getRenderSettings().switches();
    bloom->setBloomParam(Vector3(switches.blockBloomThreshold, switches.blockBloomSaturation,
                                 switches.blockBloomIntensity));
    if (switches.bloomBlurType == kBlockBloomBlurDualKawase)
        bloom->setDualKawaseBlurParam(switches.bloomDualKawaseBlurParam[0], switches.bloomDualKawaseBlurParam[1]);
    else
        bloom->setGaussianBlurParam(switches.blockBloomGaussianDeviation, switches.blockBloomGaussianMultiplier,
                                    static_cast<std::uint64_t>(switches.bloomBlurSampler));
    // Source and target can be the same because the bright pass has finished reading the source
    // before the composition opens the target. The scene colour is sampled as the base meanwhile,
    // so the result reaches it by a copy afterwards.
    bloom->renderComposite(RTI_BlockBloom, RTI_LDRSceneColorMap, RTI_BlockBloom);
    targets->updateRenderTarget(RTI_BlockBloom, RTI_LDRSceneColorMap, false, false, false);
}
}
