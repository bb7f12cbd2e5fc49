#pragma once

#include "engine/actor/MergeActorMeshRender.h"
#include "engine/render/RenderInput.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <memory>

namespace ZEPH
{
// The part the skinned and static kinds share: the entity that draws the copies, made once the
// buffers are, on a node of its own under the scene's root, and handed each frame's buffers.
template <class Vertex, class Entity>
class MergeActorEntityRender : public MergeActorMeshRender<Vertex>
{
public:
    using MergeActorMeshRender<Vertex>::MergeActorMeshRender;
    // The entity and its node first, then the copies.
    ~MergeActorEntityRender() override
    {
        SceneNode* node = m_pEntity ? m_pEntity->getOwnNode() : nullptr;
        m_pEntity.reset();
        SceneManager* scene = SceneManager::Instance();
        if (node != nullptr && scene != nullptr && scene->getRootSceneNode() != nullptr)
            scene->getRootSceneNode()->destroyChild(node);
    }

    ModelEntity* getEntity() const override { return m_pEntity.get(); }
    void setSubMeshBuffers(std::size_t subMesh, GPUBuffer* vertexBuffer, std::uint32_t vertexStride,
                           GPUBuffer* indexBuffer, std::uint32_t indexSize) override
    {
        if (!m_pEntity || subMesh >= m_pEntity->getInputs().size() || m_pEntity->getInputs()[subMesh] == nullptr)
            return;
        RenderInput& input = *m_pEntity->getInputs()[subMesh];
        input.setBuffers(vertexBuffer, vertexStride, indexBuffer, indexSize);
        if (subMesh < this->m_subMeshInfos.size())
            input.vertexCount = std::uint32_t(this->m_subMeshInfos[subMesh].vertexCount);
    }

protected:
    void clearEntityBuffers() override
    {
        if (!m_pEntity)
            return;
        for (RenderInput* input : m_pEntity->getInputs())
            if (input != nullptr)
                input->clearBuffers();
    }
    void onBuffersCreated() override
    {
        if (!m_pEntity)
            setUpEntity();
    }
    // The kind's entity set-up, once.
    virtual void setUpEntity() = 0;
    // The entity made with the vertex layout, on its own child of the scene's root node, at
    // level of detail 0.
    Entity& makeEntity(const RenderInput::VertexElements& layout)
    {
        m_pEntity = std::make_unique<Entity>();
        Entity& entity = *m_pEntity;
        entity.setVertexDeclOverride(layout);
        SceneManager* scene = SceneManager::Instance();
        if (scene != nullptr && scene->getRootSceneNode() != nullptr)
        {
            SceneNode* node = scene->getRootSceneNode()->createChild();
            entity.setOwnNode(node);
            entity.setSceneNode(node);
        }
        entity.setLodLevel(0);
        return entity;
    }

    std::unique_ptr<Entity> m_pEntity;
};
}
