/*
 * Draws an item from a mesh file by building two entities of one mesh on one scene node, then
 * setting that node's matrix and queuing one of the two at each draw. If the mesh does not load
 * when the model is made, an event prepares it on the stream thread and its answer calls
 * buildEntities on the main thread. While that request is open the model and the event point at
 * each other, so whichever ends first has to clear the other's pointer. addToRenderQueue relies on
 * the matrix, brightness and colours that the last render left on the node and the entity.
 */
#include "client/objectrender/model/MeshModel.h"

#include "client/objectrender/model/ModelColour.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
namespace
{
// Null without a scene manager; the callers then build nothing, or leave the node alone.
SceneNode* rootNode()
{
    const SceneManager* scene = SceneManager::Instance();
    return scene != nullptr ? scene->getRootSceneNode() : nullptr;
}

// Gives back one reference taken with createMesh. A null mesh or a manager that is already gone is
// passed over, so destructors can call it without checks.
void releaseMesh(Mesh* mesh)
{
    if (MeshManager* meshes = MeshManager::Instance(); meshes != nullptr && mesh != nullptr)
        meshes->releaseResource(mesh, false);
}
}

// Without a mesh manager m_pMesh stays null, and both ProcessEvent and RespondEvent then finish
// without work.
MeshModelCreateEvent::MeshModelCreateEvent(QUADRON::MeshModel* model, Mesh* mesh) : m_model(model), m_pMesh(nullptr)
{
    // The event's own reference: the model may release its own first.
    if (MeshManager* meshes = MeshManager::Instance(); meshes != nullptr && mesh != nullptr)
        m_pMesh = meshes->createMesh(mesh->getName(), false, false, false);
}

MeshModelCreateEvent::~MeshModelCreateEvent()
{
    // Null after detach, so a model that went first is not touched. The comparison with this keeps
    // an old event from clearing the pointer to a newer one.
    QUADRON::MeshModel* model = m_model.load(std::memory_order_acquire);
    if (model != nullptr && model->m_pPendingEvent == this)
        model->m_pPendingEvent = nullptr;
    releaseMesh(m_pMesh);
}

// The model is only tested for null here, never dereferenced: it belongs to the main thread and
// may be going away meanwhile. The work is done on the event's own mesh reference.
bool MeshModelCreateEvent::ProcessEvent()
{
    if (m_model.load(std::memory_order_acquire) == nullptr || m_pMesh == nullptr)
        return true;
    if (m_pMesh->prepare())
        return true;
    // Still on its way (downloading): again later. Failed: answered, and loaded on the main
    // thread once it can be.
    return m_pMesh->getState() == Resource::Unloaded;
}

bool MeshModelCreateEvent::RespondEvent()
{
    QUADRON::MeshModel* model = m_model.load(std::memory_order_acquire);
    if (model == nullptr || m_pMesh == nullptr)
        return true;
    // Nothing on the model has changed yet, so a false answer can be repeated.
    if (!m_pMesh->load())
        return false;
    // A render call may have loaded the mesh and built the entities while this request was
    // waiting; building again would overwrite and lose that pair. Without a root node nothing is
    // built, and the next render goes through createEntities again.
    if (model->m_pWorldEntity == nullptr)
        if (SceneNode* root = rootNode())
            model->buildEntities(m_pMesh, root->createChild());
    if (model->m_pPendingEvent == this)
        model->m_pPendingEvent = nullptr;
    // From here the destructor finds no model and only releases the event's mesh reference. The
    // model took its own reference before it made the event.
    detach();
    return true;
}
}

namespace QUADRON
{
namespace
{
constexpr const char* TessCaller = "MeshModel";

// The caller owns the entity and deletes it. It is returned even when no material is found, but
// then without a renderable made here.
ZEPH::ModelEntity* makeEntity(ZEPH::Mesh* mesh, ZEPH::SceneNode* node, const ZEPH::StaticMaterialKey& key,
                              bool transparent, bool firstPerson)
{
    auto* entity = new ZEPH::ModelEntity(node);
    entity->setMeshes(mesh, nullptr, nullptr);
    ZEPH::ActorManager* actors = ZEPH::ActorManager::Instance();
    ZEPH::Ref<ZEPH::Material> material = actors != nullptr ? actors->getStaticMaterial(key) : ZEPH::Ref<ZEPH::Material>();
    // Set ahead of the material check so that an entity left without a material has its type too.
    entity->setRenderType(transparent ? 3 : 0);
    if (material)
    {
        entity->setMaterial(material);
        entity->setRenderType(transparent ? 3 : 0);
        entity->createRenderable(firstPerson, true, 0, -1);
        entity->prepareTexture(false, TessCaller, -1);
    }
    else
        ZEPH_LOG_ERROR("MeshModel: no static material for %s", mesh->getName().c_str());
    return entity;
}
}

MeshModel::MeshModel(const ZEPH::String& meshName) : m_strMeshName(meshName)
{
    createEntities();
}

std::size_t MeshModel::heldBytes(const ZEPH::String& meshName)
{
    return sizeof(MeshModel) + 2 * sizeof(ZEPH::ModelEntity) + sizeof(ZEPH::SceneNode) + meshName.size();
}

// The order matters: the event is cut off first so that a late answer cannot reach a dying model,
// the entities go before the node they stand on, and the mesh they draw is released last.
MeshModel::~MeshModel()
{
    detachPendingEvent();
    delete m_pHandEntity;
    delete m_pWorldEntity;
    m_pHandEntity = nullptr;
    m_pWorldEntity = nullptr;
    if (m_pNode != nullptr)
        // Looked up, not read: a scene manager that went first took the node with it.
        if (ZEPH::SceneNode* root = ZEPH::rootNode(); root != nullptr && root->getChildren().count(m_pNode) != 0)
            root->destroyChild(m_pNode);
    ZEPH::releaseMesh(m_pMesh);
}

// The event is not deleted here because its request owns it. Once detached, a later answer does
// nothing.
void MeshModel::detachPendingEvent()
{
    if (m_pPendingEvent == nullptr)
        return;
    if (ZEPH::Request* request = m_pPendingEvent->GetRequest())
        request->Abort();
    m_pPendingEvent->detach();
    m_pPendingEvent = nullptr;
}

// Runs from the constructor and from each render that finds no world entity, so it has to bear
// being repeated.
void MeshModel::createEntities()
{
    if (m_strMeshName.empty() || m_pWorldEntity != nullptr)
        return;
    ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
    if (meshes == nullptr)
        return;
    // Taken once and kept over repeated calls; the destructor releases just one reference.
    if (m_pMesh == nullptr)
        m_pMesh = meshes->createMesh(m_strMeshName, false, false, false);
    if (m_pMesh == nullptr)
        return;
    if (m_pMesh->load())
    {
        if (ZEPH::SceneNode* root = ZEPH::rootNode())
            buildEntities(m_pMesh, root->createChild());
        return;
    }
    // Without a running stream thread nothing is queued, and the next render tries the load again.
    ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
    if (stream == nullptr || !stream->IsRunning())
        return;
    detachPendingEvent();
    auto* event = new ZEPH::MeshModelCreateEvent(this, m_pMesh);
    // Set before AddRequest, which may answer and destroy the event before it returns. Set
    // afterwards, the pointer would name a deleted event.
    m_pPendingEvent = event;
    // Not queued (the thread stops): the event is still ours. Answered at once by a synchronous
    // thread: it is gone and has cleared the pointer.
    if (stream->AddRequest(event, false) == 0 && m_pPendingEvent == event)
        delete event;
}

// Expects a model without entities, since both pointers are overwritten. The node should be a
// child of the root, where the destructor looks for it.
void MeshModel::buildEntities(ZEPH::Mesh* mesh, ZEPH::SceneNode* node)
{
    // The file name decides: "cup_byMatTrans.mesh" contains the mark, so both entities get render
    // type 3, while "cup.mesh" gives 0.
    const bool transparent = m_strMeshName.find(TransparentMark) != ZEPH::String::npos;
    ZEPH::StaticMaterialKey worldKey;
    worldKey.kind = ZEPH::StaticMaterialKey::AlphaTest;
    worldKey.transparent = transparent;
    worldKey.highQuality = true;
    worldKey.alphaTest = true;
    ZEPH::StaticMaterialKey handKey;
    handKey.kind = ZEPH::StaticMaterialKey::FirstPersonView;
    handKey.transparent = transparent;
    m_pNode = node;
    // A node still marked out of date would rebuild its matrix over the one each draw sets.
    if (node != nullptr)
        node->update(false);
    m_pWorldEntity = makeEntity(mesh, node, worldKey, transparent, false);
    m_pHandEntity = makeEntity(mesh, node, handKey, transparent, true);
}

// The first-person path needs an active camera even when one is passed in. The world path accepts
// either, and hands over a null matrix only when an active camera exists.
bool MeshModel::updateMatrices(ZEPH::ModelEntity& entity, ZEPH::Camera* camera, bool firstPerson)
{
    if (ZEPH::Camera::getActiveCamera() == nullptr && (firstPerson || camera == nullptr))
        return false;
    if (firstPerson)
        entity.updateItemMatrices();
    else
        entity.updateFrame(camera != nullptr ? &camera->getViewProjectionMatrix() : nullptr, false, false);
    return true;
}

bool MeshModel::render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA,
                       bool /*flagB*/, bool flagC)
{
    const bool firstPerson = flagA;
    const bool directSubmit = flagC;
    // Covers a mesh that was not there at construction.
    if (m_pWorldEntity == nullptr)
        createEntities();
    ZEPH::ModelEntity* entity = firstPerson ? m_pHandEntity : m_pWorldEntity;
    if (entity == nullptr || entity->getSceneNode() == nullptr)
        return false;
    // Zero means that no scale was set, and the entity keeps its own.
    if (m_brightnessScale != 0.0f)
        entity->setLocalBrightnessScale(m_brightnessScale);
    // Has to come before updateMatrices, which works from the node. Both entities share the node,
    // so a draw for one view moves the other as well.
    entity->getSceneNode()->setWorldMatrix(world);
    const ZEPH::Color colour = colourFromARGB(argb);
    // For argb 0x80FF0000 the brightness is (1, 0, 0, 0.502) and the alpha colour (0, 0, 0,
    // 0.502).
    entity->setBrightness(ZEPH::Vector4(colour.r, colour.g, colour.b, colour.a));
    entity->setAlphaColor(ZEPH::Vector4(0.0f, 0.0f, 0.0f, colour.a));
    if (!updateMatrices(*entity, camera, firstPerson))
        return false;
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // In this mode the renderables go to the camera's own group instead of a queue, and without a
    // camera nothing is submitted.
    if (root != nullptr && root->isEnableCameraRenderGroup())
    {
        if (camera != nullptr)
            for (ZEPH::Renderable* renderable : entity->getRenderables())
                camera->addToRenderGroup(renderable, "Default");
        return false;
    }
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(firstPerson ? "FPV" : "Scene") : nullptr;
    if (queue != nullptr)
        entity->addToRenderQueue(queue, 0, directSubmit && firstPerson, false);
    return false;
}

// Neither creates entities nor sets a matrix or colour. It passes no camera on, so an active one
// is required, and it answers true only once the entity has been handed to the queue.
bool MeshModel::addToRenderQueue(std::uint32_t /*argb*/, bool flagC, bool flagA, bool /*reuse*/)
{
    const bool firstPerson = flagA;
    ZEPH::ModelEntity* entity = firstPerson ? m_pHandEntity : m_pWorldEntity;
    if (entity == nullptr || entity->getSceneNode() == nullptr || !updateMatrices(*entity, nullptr, firstPerson))
        return false;
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(firstPerson ? "FPV" : "Scene") : nullptr;
    if (queue == nullptr)
        return false;
    entity->addToRenderQueue(queue, firstPerson && flagC ? 1 : 0, false, false);
    return true;
}

// Only the name and the brightness scale carry over. The copy takes its own mesh reference and
// builds its own entities, and may still be waiting for them when it is returned.
std::shared_ptr<ObjectModel> MeshModel::clone(std::uint64_t /*ownerId*/)
{
    auto copy = std::make_shared<MeshModel>(m_strMeshName);
    copy->setBrightnessScale(getBrightnessScale());
    return copy;
}
}
