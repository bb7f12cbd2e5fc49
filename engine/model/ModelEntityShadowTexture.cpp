// The shadow depth texture of a model entity that receives real-time shadows.
#include "engine/model/ModelEntity.h"

#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
// Serves as the texture unit on both the sub-mesh and the material, so the two have to use the
// same number.
constexpr std::int32_t ShadowUnit = 1;
}

SamplerState::SamplerDesc ModelEntity::shadowSamplerDesc()
{
    // Depth values must not be blended: point filtering, and clamped so no border repeats.
    return {.minFilter = SamplerState::FO_POINT, .magFilter = SamplerState::FO_POINT,
            .mipFilter = SamplerState::FO_NONE, .addrUMode = SamplerState::AM_CLAMP,
            .addrVMode = SamplerState::AM_CLAMP, .addrWMode = SamplerState::AM_WRAP, .maxAnisotropy = 16,
            .cmpFunc = RenderState::CF_NEVER, .borderColor = Color(0.0f, 0.0f, 0.0f, 1.0f), .minLOD = -1000,
            .maxLOD = 1000, .mipLODBias = 0.0f};
}

// Does nothing unless the entity's shadow value is above zero and the index names one of its
// renderables.
void ModelEntity::bindShadowTexture(std::int32_t index)
{
    // Written as a negated comparison, so a NaN shadow value is turned away too.
    if (!(m_drawValues.shadow > 0.0f) || index < 0 || std::size_t(index) >= m_renderables.size())
        return;
    const MeshManager* meshes = MeshManager::Instance();
    const SceneManager* scene = SceneManager::Instance();
    // The manager is asked about the mesh before its sub-mesh is reached below.
    if (meshes == nullptr || scene == nullptr || !meshes->containsResource(m_pMesh))
        return;
    Texture* texture = scene->getShadowDepthTexture();
    Material* material = m_renderables[std::size_t(index)]->getMaterial();
    if (texture == nullptr || material == nullptr)
        return;
    m_pMesh->getSubMesh(index)->setTexture(ShadowUnit, texture);
    material->setSamplerState(ShadowUnit, shadowSamplerDesc());
    material->setTexture(ShadowUnit, texture);
    // Reads back the state set on the material two lines up, so the sampler has to be set there
    // first.
    texture->setSamplerState(material->getSamplerState(ShadowUnit), -1);
    // With bloom in use, the next addToRenderQueue that sees this flag calls updateBloom.
    m_bMaterialsDirty = true;
}
}
