// The engine form of the bare hand: the mesh, its textures, a model entity on a node of its own.
#include "client/objectrender/FirstPersonHand.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/log/Log.h"
#include "engine/math/Vector4.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <vector>

namespace QUADRON
{
namespace
{
constexpr std::int32_t HandRenderType = 3;
constexpr const char* FirstPersonQueue = "FPV";
constexpr const char* RenderGroup = "Default";

ZEPH::Vector4 asVector(const ZEPH::Color& c) { return {c.r, c.g, c.b, c.a}; }

// prepare must have returned true before the setters or submit are called, since they use m_node
// and m_entity without a test. Until then each prepare call takes up the loading where the last
// one stopped.
class EngineHandBody final : public HandBody
{
public:
    ~EngineHandBody() override
    {
        // Queued this frame and gone before the queue draws: nothing may point at it then.
        ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
        ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(FirstPersonQueue) : nullptr;
        // The queue holds plain pointers to the entity's renderables, so they are taken out while
        // the entity still exists.
        if (queue != nullptr && m_entity != nullptr)
            for (ZEPH::Renderable* renderable : m_entity->getRenderables())
                queue->removeRenderable(renderable);
        // The order matters: the entity refers to the node, the textures and the mesh, so it goes
        // first and the resources are handed back last.
        m_entity.reset();
        m_node.reset();
        ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
        // Slots can be null when the body is destroyed before every texture was made. If a manager
        // is already gone, its resources are not handed back here.
        for (ZEPH::Texture* texture : m_textures)
            if (texture != nullptr && textures != nullptr)
                textures->releaseResource(texture, true);
        if (ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance(); meshes != nullptr && m_mesh != nullptr)
            meshes->releaseResource(m_mesh, false);
    }

    bool prepare() override
    {
        if (m_entity != nullptr)
            return true;
        // The order is needed because the textures are counted and named by the loaded mesh. A
        // failed body stays failed, so the error is logged once and not every frame.
        if (m_bFailed || !loadMesh() || !loadTextures())
            return false;
        makeEntity();
        return m_entity != nullptr;
    }

    void setWorldMatrix(const ZEPH::Matrix4& world) override
    {
        // The entity is refreshed right after the node moves, so that it is drawn this frame with
        // the new matrix.
        m_node->setWorldMatrix(world);
        refreshMatrices();
    }

    void setLocal(const ZEPH::Vector3& position, const ZEPH::Quaternion& orientation) override
    {
        m_node->setLocalPosition(position);
        m_node->setLocalOrientation(orientation);
        // The node must work out its transform from the new position and orientation before the
        // entity's matrices are refreshed from it.
        m_node->update(true);
        refreshMatrices();
    }

    void setColour(const ZEPH::Color& colour) override
    {
        m_entity->setCustomColor(asVector(colour));
        m_entity->updateFinalColor();
    }

    void submit() override
    {
        ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
        if (scene == nullptr)
            return;
        const ZEPH::Root* root = ZEPH::Root::Instance();
        // The hand goes to one place only, the camera's group or the queue. With groups enabled
        // but no main camera it is not drawn in this frame, and the queue is not used instead. A
        // missing root counts as groups disabled.
        if (root != nullptr && root->isEnableCameraRenderGroup())
        {
            if (ZEPH::Camera* camera = scene->getMainCamera())
                for (ZEPH::Renderable* renderable : m_entity->getRenderables())
                    camera->addToRenderGroup(renderable, RenderGroup);
            return;
        }
        if (ZEPH::RenderQueue* queue = scene->getRenderQueue(FirstPersonQueue))
            m_entity->addToRenderQueue(queue, 0, true, false);
    }

private:
    // The whole frame update, as actors give their entities: matrices and material values.
    // Without an active camera there is no frame to draw the hand in.
    void refreshMatrices()
    {
        if (const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera())
            m_entity->updateFrame(&camera->getViewProjectionMatrix(), false, false);
    }

    bool loadMesh()
    {
        if (m_mesh == nullptr)
        {
            // A missing mesh manager is treated like a mesh that cannot be made, and the body
            // gives up for good. A missing texture manager, in loadTextures, only postpones the
            // hand.
            ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
            m_mesh = meshes != nullptr ? meshes->createMesh(FirstPersonHand::HandMeshName, true, true, false) : nullptr;
            if (m_mesh == nullptr)
            {
                ZEPH_LOG_ERROR("The hand mesh %s cannot be made.", FirstPersonHand::HandMeshName);
                m_bFailed = true;
                return false;
            }
        }
        // A mesh whose file is not there yet is asked again in later frames.
        return m_mesh->isLoaded() || m_mesh->load();
    }

    bool loadTextures()
    {
        ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
        if (textures == nullptr)
            return false;
        const auto count = static_cast<std::int32_t>(m_mesh->getSubMeshCount());
        // On repeated calls the resize keeps the textures already made, so the loop creates only
        // those whose slot is still null.
        m_textures.resize(std::size_t(count), nullptr);
        bool ready = true;
        // The loop goes on after a texture that is not ready: with three submeshes and the first
        // still loading, the other two are requested in the same frame.
        for (std::int32_t i = 0; i < count; ++i)
        {
            ZEPH::Texture*& texture = m_textures[std::size_t(i)];
            if (texture == nullptr)
                texture = textures->createTexture(m_mesh->getSubMeshTextureName(i, 0), ZEPH::ModelEntity::TextureUsage,
                                                  ZEPH::Texture::LT_RESOURCE, false, false);
            // Each one that is not in yet is asked again; the hand waits for all of them.
            if (texture == nullptr || !(texture->isLoaded() || texture->load()))
                ready = false;
        }
        return ready;
    }

    void makeEntity()
    {
        // The node comes first because the entity is built on its pointer. This runs once, since
        // prepare returns early as soon as m_entity is set.
        m_node = std::make_unique<ZEPH::SceneNode>();
        m_entity = std::make_unique<ZEPH::ModelEntity>(m_node.get());
        m_entity->setMeshes(m_mesh, nullptr, nullptr);
        if (ZEPH::ActorManager* actors = ZEPH::ActorManager::Instance())
        {
            ZEPH::StaticMaterialKey key;
            key.kind = ZEPH::StaticMaterialKey::FirstPersonView;
            key.transparent = true;
            m_entity->setMaterial(actors->getStaticMaterial(key));
        }
        m_entity->setRenderType(HandRenderType);
        m_entity->createRenderable(true, true, 0, -1);
        const ZEPH::Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
        m_entity->setBrightness(white);
        m_entity->setCustomColor(white);
        // Texture i belongs to submesh i, the same numbering that loadTextures used to name it.
        for (std::size_t i = 0; i < m_textures.size(); ++i)
            m_entity->applySubMeshTexture(m_textures[i], std::int32_t(i), 0);
    }

    // A plain pointer obtained from the mesh manager and released to it in the destructor, never
    // deleted here.
    ZEPH::Mesh* m_mesh = nullptr;
    // One slot for each submesh, null until its texture is made. Each texture is released through
    // the texture manager.
    std::vector<ZEPH::Texture*> m_textures;
    std::unique_ptr<ZEPH::SceneNode> m_node;
    // Destroyed before the node and the mesh it draws.
    std::unique_ptr<ZEPH::ModelEntity> m_entity;
    // Set when the mesh cannot be made and never cleared, so this body does not try again.
    bool m_bFailed = false;
};
}

// Nothing is loaded here. The first prepare call starts that.
std::unique_ptr<HandBody> makeEngineHandBody() { return std::make_unique<EngineHandBody>(); }
}
