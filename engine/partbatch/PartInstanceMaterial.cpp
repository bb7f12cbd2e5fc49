// The shared material of the instanced part draws: its program, its parameters bound to the
// values they follow, and its shadow macros.
#include "engine/partbatch/InstanceLitParams.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/partbatch/PartBatchSettings.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
// Fills in the parameters and samplers for the full lighting program. The parameters are given the
// address of m_fIsCube, not its present value, so that member has to stay in place while the
// material is in use. Without a scene manager or a root it stops after the parameters and sets no
// sampler.
void PartBatchRenderer::bindFullParams(Material& material)
{
    bindHighLitParams(material, &m_fIsCube, "uMaterialLayerTexture");
    if (SceneManager::Instance() == nullptr || Root::Instance() == nullptr)
        return;
    setWrappedDiffuseSampler(material, m_pMaterialLayerTexture);
    // Border addressing with white makes lookups outside 0 to 1 on sampler 1 read 1.0 in both
    // directions instead of repeating or stretching the texture's edge.
    SamplerState::SamplerDesc depth;
    depth.addrUMode = SamplerState::AM_BORDER;
    depth.addrVMode = SamplerState::AM_BORDER;
    depth.borderColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.setSamplerState(1, depth);
}

void PartBatchRenderer::bindLowParams(Material& material)
{
    bindLowLitParams(material, &m_fIsCube, "uMaterialLayerTexture");
    if (SceneManager::Instance() == nullptr)
        return;
    setWrappedDiffuseSampler(material, m_pMaterialLayerTexture);
}

Ref<Material> PartBatchRenderer::createInstanceMaterial(std::int32_t qualityLevel)
{
    Ref<Material> material = Material::create("InstanceOpaqueSharedMaterial");
    setOpaqueInstanceStates(*material);
    PartBatchSettings settings = PartBatchSettings::ofRoot();
    // The level passed in overrides the root's, while new lighting and the ES version still come
    // from the root. Level 0 thus takes the low program whatever the other switches say; level 2
    // takes the full one if new lighting is on and the version is 3 or more. Without a root, new
    // lighting is off and the low program is used.
    settings.qualityLevel = qualityLevel;
    if (settings.fullLighting())
    {
        bindFullParams(*material);
        material->setShaderProgram("PartInstanceES3");
    }
    else
    {
        bindLowParams(*material);
        material->setShaderProgram("PartInstanceLowES3");
    }
    material->updateSortKey();
    return material;
}

void PartBatchRenderer::onShaderChanged(std::int32_t shadowType)
{
    ShaderProgram* program = m_instanceMaterial ? m_instanceMaterial->getShaderProgram() : nullptr;
    if (program == nullptr)
        return;
    // All three macros go first, so at most one is set afterwards; a type not listed below leaves
    // the program with none of them.
    program->removeMacro("USE_SHADOW_CSM");
    program->removeMacro("USE_SHADOW_PCF_POISSON");
    program->removeMacro("USE_SHADOW_PCF");
    switch (shadowType)
    {
    case ShadowSettings::Pcf:
        program->setMacro("USE_SHADOW_PCF", -1);
        break;
    case ShadowSettings::PcfPoisson:
        program->setMacro("USE_SHADOW_PCF_POISSON", -1);
        break;
    case ShadowSettings::Csm:
        program->setMacro("USE_SHADOW_CSM", -1);
        break;
    default:
        break;
    }
}

void PartBatchRenderer::onQualityChanged()
{
    const PartBatchSettings settings = PartBatchSettings::ofRoot();
    // Below ES3 the present material, or its absence, is left alone. The same happens without a
    // root, where the version defaults to 2.
    if (settings.glesVersion < 3)
        return;
    replaceInstanceMaterial(settings.qualityLevel);
}

void PartBatchRenderer::replaceInstanceMaterial(std::int32_t qualityLevel)
{
    // The new material has to be stored first, because onShaderChanged works on the member.
    m_instanceMaterial = createInstanceMaterial(qualityLevel);
    // A shadow type chosen before this material existed has to reach its program too.
    if (const Root* root = Root::Instance())
        onShaderChanged(root->getRenderSettings().shadow().getShadowType());
}
}
