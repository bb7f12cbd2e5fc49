#include "engine/actor/MergeActorSkinRender.h"

#include "engine/actor/ActorManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
RenderQueue* sceneQueue()
{
    if (const ActorManager* actors = ActorManager::Instance())
        return actors->getRenderQueue(ActorRenderQueue::Scene);
    const SceneManager* scene = SceneManager::Instance();
    return scene != nullptr ? scene->getRenderQueue("Scene") : nullptr;
}
}

const RenderInput::VertexElements& MergeActorSkinRender::vertexDeclaration()
{
    static const RenderInput::VertexElements elements{
        {0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {4, PF_RGB32_FLOAT}, {9, PF_RGBA8_UINT}, {10, PF_RGB32_FLOAT}};
    return elements;
}

MergeActorSkinRender::~MergeActorSkinRender()
{
    SceneNode* node = m_pEntity ? m_pEntity->getOwnNode() : nullptr;
    m_pEntity.reset();
    SceneManager* scene = SceneManager::Instance();
    if (node != nullptr && scene != nullptr && scene->getRootSceneNode() != nullptr)
        scene->getRootSceneNode()->destroyChild(node);
}

ModelEntity* MergeActorSkinRender::getEntity() const
{
    return m_pEntity.get();
}

void MergeActorSkinRender::onBuffersCreated()
{
    if (!m_pEntity)
        setUpEntity();
}

void MergeActorSkinRender::setUpEntity()
{
    m_pEntity = std::make_unique<MergeActorSkinEntity>();
    MergeActorSkinEntity& entity = *m_pEntity;
    entity.setVertexDeclOverride(vertexDeclaration());
    SceneManager* scene = SceneManager::Instance();
    if (scene != nullptr && scene->getRootSceneNode() != nullptr)
    {
        SceneNode* node = scene->getRootSceneNode()->createChild();
        entity.setOwnNode(node);
        entity.setSceneNode(node);
    }
    entity.setLodLevel(0);
    entity.setSkinMeshes(m_pMesh, nullptr, nullptr);
    entity.setSkeleton(m_pSkeleton);

    ModelEntity* source = m_pSourceEntity;
    if (source != nullptr)
    {
        if (Ref<Material> template_ = source->getMaterial())
            if (Ref<Material> clone = template_->clone("MergeActor"))
            {
                clone->setShaderProgram("SkinedMeshForMergeActorLow", true);
                entity.setTextureOptions(source->getTextureOption(0), source->getTextureOption(1));
                entity.setMaterial(clone);
            }
        entity.setRenderType(source->getRenderType());
        entity.setNaturalColor(source->getNaturalColor());
        entity.setCustomColor(source->getCustomColor());
        entity.setAlphaColor(source->getAlphaColor());
        entity.setUseBloom(source->getUseBloom());
        entity.setBrightness(source->getBrightness());
        entity.setLocalBrightnessScale(source->getLocalBrightnessScale());
        entity.setBrightnessScale(source->getBrightnessScale());
        entity.setOverlayColor(source->getOverlayColor());
        entity.setUseOverlayColorReplaceMode(source->getUseOverlayColorReplaceMode() != 0);
        entity.setReceiveRealShadow(source->getReceiveRealShadow());
        entity.setShininess(source->getShininess());
        const ModelEntity::DrawValues& from = source->drawValues();
        ModelEntity::DrawValues& to = entity.drawValues();
        to.specularColor = from.specularColor;
        to.specularCoef = from.specularCoef;
        to.specularStrength = from.specularStrength;
        to.reflect = from.reflect;
        to.reflectScale = from.reflectScale;
        to.reflectMaskTexture = from.reflectMaskTexture;
        to.edge = from.edge;
        to.edgeColor = from.edgeColor;
        to.originalColor = from.originalColor;
        to.roughness = from.roughness;
        to.metalness = from.metalness;
    }
    entity.createRenderable(false, false);
    entity.prepareTexture(false, "MergeActorSkinRender", -1);
}

void MergeActorSkinRender::clearEntityBuffers()
{
    if (!m_pEntity)
        return;
    for (RenderInput* input : m_pEntity->getInputs())
        if (input != nullptr)
            input->clearBuffers();
}

void MergeActorSkinRender::setSubMeshBuffers(std::size_t subMesh, GPUBuffer* vertexBuffer, std::uint32_t vertexStride,
                                             GPUBuffer* indexBuffer, std::uint32_t indexSize)
{
    if (!m_pEntity || subMesh >= m_pEntity->getInputs().size() || m_pEntity->getInputs()[subMesh] == nullptr)
        return;
    RenderInput& input = *m_pEntity->getInputs()[subMesh];
    input.setBuffers(vertexBuffer, vertexStride, indexBuffer, indexSize);
    if (subMesh < m_subMeshInfos.size())
        input.vertexCount = std::uint32_t(m_subMeshInfos[subMesh].vertexCount);
}

void MergeActorSkinRender::submit()
{
    submitTo(sceneQueue());
}

void MergeActorSkinRender::submitTo(RenderQueue* queue)
{
    if (!m_pEntity)
        return;
    MergeActorSkinEntity& entity = *m_pEntity;
    std::copy(m_instanceMatrices.begin(), m_instanceMatrices.end(), entity.instanceMatrices().begin());
    entity.viewProjection() = Camera::getSharedViewProjection();
    for (MergeActorSkinEntity::ModelGhostEx& ghost : entity.ghostSnapshots())
        std::copy(m_instanceMatrices.begin(), m_instanceMatrices.end(), ghost.worldProj.begin());
    entity.addSkinToRenderQueue(queue);
}

void MergeActorSkinRender::setBoneMatrices(const Vector4* rows, std::int32_t count)
{
    if (!m_bPrepared || !m_pEntity || rows == nullptr || m_pEntity->getBoneRows() == nullptr)
        return;
    const std::int32_t bones = std::clamp(count, 0, m_pEntity->getBoneCount());
    std::memcpy(m_pEntity->getBoneRows(), rows, std::size_t(bones) * 3 * sizeof(Vector4));
    m_pEntity->updateSubMeshPalettes();
    m_pEntity->updateGhostPoses();
}
}
