/*
 * Builds a part's model entity around its mesh, either at once on the calling thread or through a
 * create event that reads the mesh on the stream thread. Both paths go through the same three
 * steps in the same order: the mesh is set on the entity, the batch set-up runs, and the rebuild
 * swaps in a new entity carrying the old one's values. The model and its pending event point at
 * each other, and the event's recursive lock guards that link and the entity while the stream
 * thread may use them. Detaching cuts the link from either side, after which the event touches
 * only its own mesh reference.
 */
#include "client/objectrender/PartBatchSkipList.h"
#include "client/objectrender/PartModel.h"
#include "client/objectrender/PartModelEvents.h"
#include "engine/actor/ActorManager.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/StaticBatchTarget.h"
#include "engine/model/SubMesh.h"
#include "engine/render/LightBakeManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

namespace QUADRON
{
namespace
{
constexpr std::int32_t PartEntityRenderType = 8;
constexpr std::int32_t MeshPartMaterialIndex = 6;
constexpr std::int32_t OpaqueBatchType = 3;
constexpr std::int32_t AlphaTestBatchType = 4;
// Units counted for the material's "useMultiSamplerSize".
constexpr std::int32_t CountedTextureUnits = 15;
constexpr std::int32_t BumpTextureKind = 9;
constexpr std::int32_t SpecularTextureKind = 10;
constexpr std::int32_t EmissionTextureKind = 11;

// Zero selects the low-quality material below and any other value the high-quality one, so running
// without a root means low quality.
std::int32_t qualityLevel()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
}

// Null also when the thread exists but is not running. postCreateEvent uses the result unchecked,
// so its callers test this first.
ZEPH::StreamThread* runningStreamThread()
{
    ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
    return stream != nullptr && stream->IsRunning() ? stream : nullptr;
}

// Both bounds are open: 0.5 is alpha tested, while 0 and 1 count as opaque.
bool isAlphaTested(float discardAlpha) { return discardAlpha > 0.0f && discardAlpha < 1.0f; }

// A switch of the material and the entity's texture of that kind, from the mesh's first name.
void setTextureSwitch(ZEPH::Material& material, ZEPH::MaterialTextureSlot& slot, const char* define,
                      const ZEPH::String& name, std::int32_t kind)
{
    // Written for an empty name too: the material can be kept from one rebuild to the next, and a
    // switch left on from an earlier mesh would otherwise stay on.
    material.setMtlDefine(define, !name.empty());
    if (!name.empty())
        slot = ZEPH::MaterialTextureSlot{name, kind, nullptr};
}
}

std::int32_t PartModel::firstBatchType(const ZEPH::Mesh* mesh)
{
    return mesh != nullptr && mesh->getSubMeshCount() > 0 ? mesh->getSubMesh(0)->m_batchType : -1;
}

// Leaves the model without an entity when the name is empty, or when the manager or the mesh is
// missing. Otherwise the entity is made first and gets its mesh now or later, so callers may find
// an entity that has no mesh yet.
void PartModel::createModelEntity()
{
    if (m_meshName.empty())
        return;
    ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
    if (meshes == nullptr)
    {
        ZEPH_LOG_ERROR("PartModel: no mesh manager for %s", m_meshName.c_str());
        return;
    }
    ZEPH::Mesh* mesh = meshes->createMesh(m_meshName, false, false, false);
    if (mesh == nullptr)
        return;
    m_mesh = mesh;
    const ZEPH::WorldRenderSettings& settings = worldSettings();
    mesh->setMergeVertices(settings.meshPartMergeVerts);
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::SceneNode* root = scene != nullptr ? scene->getRootSceneNode() : nullptr;
    m_entity = new ZEPH::ModelEntity(root != nullptr ? root->createChild() : nullptr);
    // The batch test reads the part's kind before the first rebuild writes it.
    m_entity->setMaterialKind(m_shape - 1);
    // The empty mesh is left out whatever its shape, so it takes the direct path. With the setting
    // on, shape 5 loads here and shape 6 goes to the stream thread.
    const bool async = settings.meshPartAsyncLoad && std::uint32_t(m_shape) >= FirstAsyncShape &&
                       mesh->getName().find(EmptyMeshName) == ZEPH::String::npos;
    if (!async)
    {
        // A direct load that does not succeed is handed to the stream thread if one runs;
        // otherwise the entity stays without a mesh.
        if (mesh->load())
            completeMesh(mesh);
        else if (runningStreamThread() != nullptr)
            postCreateEvent(mesh);
    }
    else if (runningStreamThread() != nullptr)
        postCreateEvent(mesh);
    else if (mesh->load())
        completeMesh(mesh);
    m_dirty = true;
}

// The order matters: the batch set-up and the rebuild both read the mesh back from the entity, and
// the rebuild deletes that entity, so the textures are prepared last, on its replacement.
void PartModel::completeMesh(ZEPH::Mesh* mesh)
{
    m_entity->setMeshes(mesh, nullptr, nullptr);
    setupMeshBatch();
    rebuildEntity(0);
    m_entity->prepareTexture(false, "QUADRON::PartModel::createModelEntity", firstBatchType(mesh));
}

void PartModel::postCreateEvent(ZEPH::Mesh* mesh)
{
    // Drops an earlier event first, so that the model is tied to one pending event at most.
    detachCreateEvent();
    auto* event = new ZEPH::PartModelCreateEvent(this, mesh);
    // Stored before the request is added, because an event answered in place clears this member
    // through its detach; storing it afterwards would leave a dangling pointer.
    m_createEvent = event;
    // A thread that runs events in place has answered and deleted it already (which cleared
    // m_createEvent); one that stops took nothing.
    if (runningStreamThread()->AddRequest(event, false) == 0 && m_createEvent == event)
        delete event;
}

void PartModel::detachCreateEvent()
{
    // The member is cleared before the event is told, so the event's detach finds nothing of the
    // model's left to clear.
    ZEPH::PartModelCreateEvent* event = std::exchange(m_createEvent, nullptr);
    if (event == nullptr)
        return;
    if (ZEPH::Request* request = event->GetRequest())
        request->Abort();
    // Waits for a process step that holds the lock. Aborting the request alone would not keep such
    // a step from using the model.
    event->detach();
}

void PartModel::chooseMaterial(std::int32_t quality)
{
    // A material tagged for one quality level is kept only at that level: one tagged low is
    // replaced once the quality becomes 2, while one tagged for any level stays.
    const bool keep = m_material && (m_materialQualityTag == AnyQualityTag ||
                                     (m_materialQualityTag == LowQualityTag && quality == 0) ||
                                     (m_materialQualityTag == HighQualityTag && quality != 0));
    if (keep)
        return;
    ZEPH::ActorManager* actors = ZEPH::ActorManager::Instance();
    const ZEPH::Ref<ZEPH::Material> shared =
        actors != nullptr ? actors->GetStaticMaterial_Part(m_shape != MeshPartShape, quality != 0)
                          : ZEPH::Ref<ZEPH::Material>();
    if (!shared)
    {
        ZEPH_LOG_ERROR("PartModel: no shared part material for %s", m_meshName.c_str());
        return;
    }
    // Each part works on its own copy, since the rebuild writes the depth state and the shader
    // switches into the material; written to the shared one, they would reach the other parts
    // using it.
    m_material = shared->clone(getModelName() + shared->getName());
    m_materialQualityTag = quality != 0 ? HighQualityTag : LowQualityTag;
}

// Makes a whole new entity from the old one and the model's fields. Values kept only on the
// entity, such as the custom threshold, the till scale and the discard alpha, must be copied over
// here or a rebuild loses them.
void PartModel::rebuildEntity(std::int32_t lodOffset)
{
    if (m_entity == nullptr)
        return;
    const auto guard = lockEntity();
    const std::int32_t quality = qualityLevel();
    // Counted before the choice: a material chosen now shows its textures from the next rebuild on.
    std::int32_t textureCount = 0;
    if (m_material)
        for (std::int32_t unit = 0; unit < CountedTextureUnits; ++unit)
            textureCount += m_material->getTexture(unit) != nullptr ? 1 : 0;
    chooseMaterial(quality);

    ZEPH::ModelEntity* old = m_entity;
    ZEPH::Mesh* mesh = old->getMesh(0);
    std::int32_t batchType = -1;
    std::int32_t atlasIndex = -1;
    ZEPH::String atlasName;
    if (mesh != nullptr && mesh->getSubMeshCount() > 0)
    {
        const ZEPH::SubMesh& first = *mesh->getSubMesh(0);
        batchType = first.m_batchType;
        atlasIndex = first.m_batchKey.index;
        atlasName = first.m_batchKey.name;
    }
    if (m_material && m_material->getDepthState() != nullptr)
    {
        ZEPH::DepthStencilState::DepthStencilDesc depth = m_material->getDepthState()->getDesc();
        // Nearly opaque parts still write depth: an alpha of 0.95 does, 0.5 does not.
        depth.writeDepth = m_alpha >= 0.9f;
        m_material->setDepthState(depth);
        m_dirty = true;
    }

    auto* fresh = new ZEPH::ModelEntity(old->getSceneNode());
    fresh->setMeshes(mesh, nullptr, nullptr);
    if (mesh != nullptr && m_material && worldSettings().useNewMaterial)
    {
        ZEPH::ModelEntity::DrawValues& values = fresh->changeDrawValues();
        setTextureSwitch(*m_material, values.bumpTexture, "BUMP", mesh->getNormalTextureName(), BumpTextureKind);
        setTextureSwitch(*m_material, values.specularTexture, "SPECULAR", mesh->getSpecularTextureName(),
                         SpecularTextureKind);
        setTextureSwitch(*m_material, values.emissiveTexture, "EMISSION", mesh->getEmissiveTextureName(),
                         EmissionTextureKind);
        m_material->setMtlDefine("NEWLIGHT", worldSettings().enableNewLighting);
        // Reloaded after all four switches are set, so that the shader is picked from the complete
        // set.
        m_material->reloadShaderFromMtl();
    }
    fresh->setBatchType(batchType);
    fresh->setBatchKey(atlasIndex, atlasName);
    fresh->setRenderType(PartEntityRenderType);
    fresh->setMeshType(old->getMeshType());
    fresh->setBatchLowQuality(quality == 0);
    fresh->setMaterial(m_material);
    fresh->changeDrawValues().multiSamplerSize = textureCount;
    fresh->setAlpha(m_alpha);
    // 0 leaves the entity's own scale, as in a render.
    if (m_brightnessScale != 0.0f)
        fresh->setBrightnessScale(m_brightnessScale);
    fresh->setCustomThreshold(old->getCustomThreshold());
    fresh->changeDrawValues().uvParam = m_uv;
    fresh->changeDrawValues().shapeStyle = m_shape;
    setEntityCustomColor(*fresh, m_color);
    fresh->setUseBloom(m_useBloom);
    fresh->setDiscardAlpha(old->getDiscardAlpha());
    // The batch set-up compares this with 6, so only shape 7, the mesh part, passes its test.
    fresh->setMaterialKind(m_shape - 1);
    if (m_material)
        fresh->createRenderable(false, quality != 0, 0, batchType);
    fresh->setCastRealShadow(true);
    // Snaps to one of two values: 0.6 becomes 1, and exactly 0.5 becomes 0.
    fresh->changeDrawValues().textureAlpha = old->drawValues().textureAlpha > 0.5f ? 1.0f : 0.0f;
    fresh->setTillScale(old->getTillScale());
    (void)lodOffset;

    m_lightBakePending = true;
    // Deleted only now, as the lines above read from it until the end. Pointers to the entity
    // taken before a rebuild are invalid after it.
    delete old;
    m_entity = fresh;
    m_entityBuilt = true;
    m_dirty = true;
}

// Returns true only for a part that passes every batching test and has its baked lightmaps
// applied. The tests that read only the name and the part's values come before the lightmap work.
bool PartModel::setupMeshBatch()
{
    if (!worldSettings().meshPartBatch || m_entity == nullptr)
        return false;
    ZEPH::Mesh* mesh = m_entity->getMesh(0);
    if (mesh == nullptr)
        return false;
    std::uint64_t vertices = 0;
    for (const ZEPH::SubMesh* subMesh : mesh->getSubMeshes())
        vertices += subMesh->getVertexCount();
    // The limit itself still passes: 43688 vertices are accepted, 43689 are not.
    if (vertices > MaxBatchVertices)
        return false;
    m_entity->setAlphaColor(ZEPH::Vector4(m_tint[0], m_tint[1], m_tint[2], m_alpha));
    // Set before the remaining tests, so a part they refuse still has it; the next rebuild copies
    // it from this entity to the new one.
    m_entity->setDiscardAlpha(m_discardAlpha);
    const ZEPH::String& name = mesh->getName();
    if (name.size() < 5 || name.find(".mesh") == ZEPH::String::npos)
        return false;
    if (name.find(EmptyMeshName) != ZEPH::String::npos)
        return false;
    if (PartBatchSkipList::excludes(name))
        return false;
    const std::int32_t meshType = m_entity->getMeshType();
    if (meshType != 0 && meshType != 2)
        return false;
    if (m_entity->getMaterialKind() != MeshPartMaterialIndex)
        return false;
    if (m_alpha < 1.0f)
        return false;
    const bool alphaTested = isAlphaTested(m_discardAlpha);
    const ZEPH::StaticBatchTarget* target = ZEPH::StaticBatchTarget::current();
    if (alphaTested && target != nullptr && target->excludesAlphaTestedParts())
        return false;
    if (!mesh->applyBakedLightmaps(alphaTested ? AlphaTestBatchType : OpaqueBatchType, m_ownerId))
        return false;
    // Index 0 stands when there is no bake manager, no sub-mesh or no valid record.
    m_lightMapIndex = 0;
    ZEPH::LightBakeManager* bake = ZEPH::LightBakeManager::Instance();
    if (bake != nullptr && mesh->getSubMeshCount() > 0)
    {
        const ZEPH::SubMesh& first = *mesh->getSubMesh(0);
        const ZEPH::BakeRecord& record = bake->getRecordByNames(m_ownerId, first.m_name, first.m_textureName);
        if (record.valid)
            m_lightMapIndex = std::int32_t(bake->getImageIndex(record.imageName));
    }
    return true;
}

void PartModel::loadBatchSkipList() { PartBatchSkipList::load(); }

void PartModel::setMesh(ZEPH::Mesh* mesh)
{
    if (m_entity == nullptr)
        return;
    {
        const auto guard = lockEntity();
        m_entity->setMeshes(mesh, nullptr, nullptr);
    }
    rebuildEntity(0);
    m_lastTextureName.clear();
}
}

namespace ZEPH
{
PartModelCreateEvent::PartModelCreateEvent(QUADRON::PartModel* model, Mesh* mesh) : m_pModel(model), m_pMesh(mesh)
{
    // The event's own reference, given back in the destructor, keeps the mesh usable after the
    // model has gone.
    if (m_pMesh != nullptr)
        m_pMesh->addRef();
}

PartModelCreateEvent::~PartModelCreateEvent()
{
    detach();
    if (m_pMesh != nullptr)
        if (MeshManager* meshes = MeshManager::Instance())
            meshes->releaseResource(m_pMesh, true);
}

void PartModelCreateEvent::detach()
{
    const std::lock_guard<std::recursive_mutex> guard(m_modelLock);
    // Clears the model's pointer only while it still names this event, so an event already
    // replaced cannot unhook its successor.
    if (m_pModel != nullptr && m_pModel->m_createEvent == this)
        m_pModel->m_createEvent = nullptr;
    m_pModel = nullptr;
}

bool PartModelCreateEvent::ProcessEvent()
{
    {
        // The lock is let go again before the mesh is prepared, so the main thread can detach or
        // work on the entity without waiting for the read.
        const std::lock_guard<std::recursive_mutex> guard(m_modelLock);
        if (m_pModel == nullptr || m_pMesh == nullptr)
            return true;
    }
    // The mesh is this event's own reference: read without the model.
    if (!m_pMesh->prepare())
    {
        // False asks for another try while the mesh is still arriving; other failures are marked
        // and end the step.
        if (m_pMesh->getState() == Resource::Downloading)
            return false;
        ZEPH_LOG_ERROR("PartModelCreateEvent: the mesh %s could not be prepared", m_pMesh->getName().c_str());
        m_bFailed = true;
        return true;
    }
    // Checked afresh, because the model may have detached while the mesh was being prepared.
    const std::lock_guard<std::recursive_mutex> guard(m_modelLock);
    if (m_pModel == nullptr || m_pModel->m_entity == nullptr)
        return true;
    m_pModel->m_entity->setMeshes(m_pMesh, nullptr, nullptr);
    m_pModel->setupMeshBatch();
    return true;
}

bool PartModelCreateEvent::RespondEvent()
{
    QUADRON::PartModel* model;
    {
        // Copying the pointer under the lock is enough: detaching belongs to the main thread,
        // where this step runs too.
        const std::lock_guard<std::recursive_mutex> guard(m_modelLock);
        model = m_pModel;
    }
    if (model == nullptr || m_pMesh == nullptr)
        return true;
    if (!m_bFailed && !m_pMesh->load())
    {
        if (m_pMesh->getState() == Resource::Downloading)
            return false;
        ZEPH_LOG_ERROR("PartModelCreateEvent: the mesh %s could not be loaded", m_pMesh->getName().c_str());
        m_bFailed = true;
        // Takes away the mesh that the process step may already have set on the entity.
        if (model->m_entity != nullptr)
            model->m_entity->setMeshes(nullptr, nullptr, nullptr);
    }
    if (!m_bFailed)
    {
        model->rebuildEntity(0);
        // Read from the model again, since the rebuild has just replaced the entity.
        model->m_entity->prepareTexture(false, "ZEPH::PartModelCreateEvent::RespondEvent",
                                        QUADRON::PartModel::firstBatchType(m_pMesh));
    }
    // Ends the link on success and on failure alike, so the model no longer counts an event as
    // pending. A retry returns earlier and keeps it.
    detach();
    return true;
}
}
