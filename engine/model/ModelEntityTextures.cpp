// The textures of a model entity: loaded at once or through the stream thread, applied to its
// sub-meshes and materials; reflection, mask and override textures and the texture level.
#include "engine/model/ModelEntity.h"

#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelTextureEvents.h"
#include "engine/model/SubMesh.h"
#include "engine/render/BatchMemberHooks.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/StringUtil.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// A kind is also the unit its texture goes to: applySubMeshTexture is called with the kind as its
// unit.
constexpr std::int32_t AmbientOcclusionKind = 1;
// Version-4 meshes load their kinds 2 and 3 onto this unit and the next, so on a material the
// texture applied last is the one that stays.
constexpr std::int32_t ReflectUnit = 2;
constexpr std::int32_t ReflectMaskUnit = 3;
// Sub-meshes of this batch type get their textures from the batch, not from the entity.
constexpr std::int32_t SharedTextureBatchType = 0;

// Gives back the reference that makeTexture handed out. Null is accepted, so callers release
// without first checking whether the texture was made.
void releaseTexture(Texture* texture)
{
    if (texture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
        textures->releaseResource(texture, true);
}

// False both when there is no stream thread and when it exists but is not running. The prepare
// methods then load at once, even if the caller did not ask for that.
bool streamThreadRunning()
{
    const StreamThread* stream = StreamThread::Instance();
    return stream != nullptr && stream->IsRunning();
}

// Asks the manager whether it still holds the mesh, since a texture can arrive after its mesh has
// gone. A null mesh or a missing manager counts as not known.
bool meshKnown(Mesh* mesh)
{
    const MeshManager* meshes = MeshManager::Instance();
    return mesh != nullptr && meshes != nullptr && meshes->containsResource(mesh);
}

// A version-4 sub-mesh names its normal, extra and specular textures only when it has them.
bool hasTextureName(const Mesh& mesh, std::int32_t subMesh, std::int32_t kind)
{
    return kind == 0 || !mesh.getSubMeshTextureName(subMesh, kind).empty();
}

// The log line is always written; the message box needs both the caller's wish and a live Root.
void reportMissing(const char* callerName, const String& name, bool withMessageBox)
{
    ZEPH_LOG_ERROR("%s: Texture isn't exits %s.", callerName, name.c_str());
    if (const Root* root = Root::Instance(); root != nullptr && withMessageBox)
        root->showMessageBox(StringUtil::Format("%s: Texture isn't exits %s.", callerName, name.c_str()), "");
}
}

// Ambient occlusion, kind 1, is in neither list: the callers that want it test for it separately.
// The arrays are static, so the returned span stays valid after the call.
std::span<const std::int32_t> ModelEntity::textureKinds() const
{
    static constexpr std::int32_t kVersion4Kinds[] = {0, 2, 3, 4};
    static constexpr std::int32_t kDiffuseOnly[] = {0};
    if (m_pMesh != nullptr && m_pMesh->getVersion() == 4)
        return kVersion4Kinds;
    return kDiffuseOnly;
}

// For a sub-mesh of batch type 3, asking with batchType 3 gives "*batchType3", while asking with 2
// or -1 gives an empty string. Callers append the result to the texture name, so an empty suffix
// leaves the plain name.
String ModelEntity::getBatchTextureSuffix(std::int32_t batchType, std::int32_t subMesh) const
{
    if (batchType == -1 || m_pMesh == nullptr || subMesh < 0 || std::size_t(subMesh) >= m_pMesh->getSubMeshCount() ||
        m_pMesh->getSubMesh(subMesh)->m_batchType != batchType)
        return String();
    return StringUtil::Format("*batchType%d", batchType);
}

// Makes the texture without loading it: the caller calls load() or passes it on, and owes a
// releaseTexture for it. The result is null when there is no manager, so it has to be checked
// before use. With plainOptions both texture options are passed as false.
Texture* ModelEntity::makeTexture(const String& name, std::int32_t subMesh, std::int32_t batchType,
                                  bool plainOptions) const
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return nullptr;
    Texture* texture = textures->createTexture(name, ModelEntity::TextureUsage, Texture::LT_RESOURCE,
                                               !plainOptions && m_textureOptions[0],
                                               !plainOptions && m_textureOptions[1]);
    // The texture carries the batch index of its sub-mesh's key when it is made for that batch.
    const SubMesh* main = m_pMesh != nullptr && subMesh >= 0 && std::size_t(subMesh) < m_pMesh->getSubMeshCount()
                              ? m_pMesh->getSubMesh(subMesh)
                              : nullptr;
    // Reflection and override textures pass sub-mesh -1, find no sub-mesh here and so get batch
    // index -1. A batchType that differs from the sub-mesh's own gives -1 as well.
    if (texture != nullptr)
        texture->setBatchIndex(main != nullptr && main->m_batchType == batchType ? main->m_batchKey.index : -1);
    return texture;
}

// Hands the load of one kind of one sub-mesh to the stream thread, which takes the event over.
// Without a stream thread nobody would take it, so it is deleted here and the load is dropped.
void ModelEntity::postTextureLoad(std::int32_t subMesh, std::int32_t kind, std::int32_t batchType, bool urgent)
{
    auto* event = new TextureLoadEvent(subMesh, kind, this, m_textureOptions[0], m_textureOptions[1], batchType);
    if (StreamThread* stream = StreamThread::Instance())
        stream->AddRequest(event, urgent);
    else
        delete event;
}

// Loads the textures of the full mesh, then those of the two LOD meshes. With the stream thread
// running and sync false, the full mesh's loads are only posted as events; otherwise each texture
// is made, loaded, applied and released within this call.
void ModelEntity::prepareTexture(bool sync, const char* callerName, std::int32_t batchType)
{
    if (m_pMesh == nullptr)
        return;
    const bool async = !sync && streamThreadRunning();
    for (std::int32_t c = 0; c < getSubMeshCount(); ++c)
    {
        const SubMesh& subMesh = *m_pMesh->getSubMesh(c);
        if (subMesh.m_batchType == SharedTextureBatchType)
            continue;
        // Taken from the requested batch type once per sub-mesh, and shared by all its kinds,
        // ambient occlusion included.
        const String suffix = getBatchTextureSuffix(batchType, c);
        // Every kind by its own name onto its own unit; what fails at once goes to the stream thread.
        const auto load = [&](std::int32_t kind, std::int32_t loadBatchType, bool urgent)
        {
            if (async)
            {
                postTextureLoad(c, kind, loadBatchType, urgent);
                return;
            }
            const String name = m_pMesh->getSubMeshTextureName(c, kind);
            Texture* texture = makeTexture(name + suffix, c, loadBatchType, false);
            if (texture != nullptr && texture->load())
                applySubMeshTexture(texture, c, kind);
            else
            {
                // Only a missing diffuse texture, kind 0, may open a message box; the other kinds
                // are just logged.
                reportMissing(callerName, name, kind == 0);
                // The second try uses the sub-mesh's own batch type instead of the requested one,
                // and is never urgent.
                postTextureLoad(c, kind, subMesh.m_batchType, false);
            }
            // Reached after success and failure alike, so each makeTexture above is matched by one
            // release.
            releaseTexture(texture);
        };
        for (std::int32_t kind : textureKinds())
            if (hasTextureName(*m_pMesh, c, kind))
                load(kind, batchType, m_bUrgentTextureLoad);
        // Ambient occlusion is loaded only where the sub-mesh already has such a texture, and
        // under the sub-mesh's own batch type. Example: with batchType -1 and a sub-mesh of batch
        // type 2, the suffix is empty, yet on the direct path makeTexture sees 2 == 2 and sets the
        // sub-mesh's batch index.
        if (subMesh.getTexture(AmbientOcclusionKind) != nullptr)
            load(AmbientOcclusionKind, subMesh.m_batchType, false);
    }
    // This step loads on the calling thread whatever sync says, so even an asynchronous call can
    // wait here for the LOD textures.
    prepareTextureLOD(callerName, batchType);
}

// Unlike prepareTexture, this loads neither ambient occlusion nor LOD textures, and it does not
// skip sub-meshes of the shared batch type. Textures made directly here have both texture options
// off.
void ModelEntity::prepareTextureForPart(bool sync, const String& partTextureName, const char* callerName,
                                        std::int32_t batchType)
{
    if (m_pMesh == nullptr)
        return;
    const bool async = !sync && streamThreadRunning();
    for (std::int32_t c = 0; c < getSubMeshCount(); ++c)
    {
        const String suffix = getBatchTextureSuffix(batchType, c);
        for (std::int32_t kind : textureKinds())
        {
            if (!hasTextureName(*m_pMesh, c, kind))
                continue;
            if (async)
            {
                postTextureLoad(c, kind, batchType, false);
                continue;
            }
            String name = m_pMesh->getSubMeshTextureName(c, kind);
            // The part's name replaces only the diffuse name of the first sub-mesh, and only for
            // mesh types 0 and 1. Every other texture keeps the name stored in the mesh.
            if (c == 0 && kind == 0 && (m_nMeshType == 0 || m_nMeshType == 1))
                name = partTextureName;
            Texture* texture = makeTexture(name + suffix, c, batchType, true);
            if (texture != nullptr && texture->load())
                applySubMeshTexture(texture, c, kind);
            else if (m_reportedTextureNames.insert(partTextureName).second)
            {
                // Parts share their texture names: each missing one is reported once.
                reportMissing(callerName, name, true);
                postTextureLoad(c, kind, m_pMesh->getSubMesh(c)->m_batchType, false);
            }
            releaseTexture(texture);
        }
    }
}

// Loads and applies diffuse and ambient occlusion for LOD levels 1 and 2, always at once. A
// failure is only logged: there is no message box and no second try on the stream thread. A level
// without a mesh is skipped.
void ModelEntity::prepareTextureLOD(const char* callerName, std::int32_t batchType)
{
    (void)callerName;
    for (std::int32_t lod : {1, 2})
    {
        Mesh* lodMesh = getMesh(lod);
        if (lodMesh == nullptr)
            continue;
        for (std::int32_t j = 0; j < std::int32_t(lodMesh->getSubMeshCount()); ++j)
        {
            const SubMesh& subMesh = *lodMesh->getSubMesh(j);
            if (subMesh.m_batchType == SharedTextureBatchType)
                continue;
            const String suffix = getBatchTextureSuffix(batchType, j);
            for (std::int32_t kind : {0, AmbientOcclusionKind})
            {
                if (kind == AmbientOcclusionKind && subMesh.getTexture(AmbientOcclusionKind) == nullptr)
                    continue;
                const String name = lodMesh->getSubMeshTextureName(j, kind);
                // As in prepareTexture, diffuse goes by the requested batch type and ambient
                // occlusion by the sub-mesh's own.
                Texture* texture =
                    makeTexture(name + suffix, j, kind == 0 ? batchType : subMesh.m_batchType, false);
                if (texture != nullptr && texture->load())
                    applyLODSubMeshTexture(texture, j, kind, lod);
                else
                    ZEPH_LOG_ERROR("LOD Texture isn't exits %s.", name.c_str());
                releaseTexture(texture);
            }
        }
    }
}

// Gives the material of a level-0 renderable, or null for an index out of range, an empty entry or
// a renderable without a material. Callers can therefore pass any index and need only test the
// result.
Material* ModelEntity::mainMaterial(std::int32_t subMesh) const
{
    if (subMesh < 0 || std::size_t(subMesh) >= m_renderables.size() || m_renderables[std::size_t(subMesh)] == nullptr)
        return nullptr;
    return m_renderables[std::size_t(subMesh)]->getMaterial();
}

// Puts a loaded texture on the sub-mesh and on the material that draws it. The sub-mesh keeps the
// entity's own texture, while the material may show the override instead.
void ModelEntity::applySubMeshTexture(Texture* texture, std::int32_t i, std::int32_t unit)
{
    // A mesh that is gone takes nothing; the caller gives its reference back as always.
    if (!meshKnown(m_pMesh) || i < 0 || std::size_t(i) >= m_pMesh->getSubMeshCount())
        return;
    SubMesh& subMesh = *m_pMesh->getSubMesh(i);
    // A sub-mesh with a batch index keeps the textures it has, and so does its material.
    if (subMesh.m_batchKey.index != -1)
        return;
    // The override must not get into the sub-mesh: setOverrideTexture goes back to the sub-mesh's
    // diffuse texture when the override is removed, and would otherwise find the override itself
    // there.
    if (m_pOverrideTexture == nullptr || m_pOverrideTexture != texture)
        subMesh.setTexture(std::uint32_t(unit), texture);
    if (Material* material = mainMaterial(i))
    {
        // The override wins only on unit 0 and only once loaded. A diffuse texture that arrives
        // meanwhile is still recorded in the sub-mesh above, ready for when the override goes.
        const bool useOverride =
            m_pOverrideTexture != nullptr && unit == 0 && m_pOverrideTexture->getState() == Resource::Loaded;
        material->setTexture(unit, useOverride ? m_pOverrideTexture : texture);
        m_bMaterialsDirty = true;
    }
}

// The counterpart of applySubMeshTexture for levels 1 and 2; any other level is ignored. The
// override plays no part here, just as setOverrideTexture changes only level-0 materials.
void ModelEntity::applyLODSubMeshTexture(Texture* texture, std::int32_t i, std::int32_t unit, std::int32_t lod)
{
    if (lod != 1 && lod != 2)
        return;
    Mesh* lodMesh = getMesh(lod);
    if (!meshKnown(lodMesh) || i < 0 || std::size_t(i) >= lodMesh->getSubMeshCount())
        return;
    SubMesh& subMesh = *lodMesh->getSubMesh(i);
    if (subMesh.m_batchKey.index != -1)
        return;
    subMesh.setTexture(std::uint32_t(unit), texture);
    const RenderableList& list = lod == 1 ? m_lodRenderables1 : m_lodRenderables2;
    // The level's renderable list may be shorter than its mesh's sub-mesh list; the texture then
    // goes to the sub-mesh alone.
    if (std::size_t(i) < list.size() && list[std::size_t(i)]->getMaterial() != nullptr)
        list[std::size_t(i)]->getMaterial()->setTexture(unit, texture);
}

// Makes the textures the entity needs outside a batch, without loading or applying them: plain
// names with no suffix, and batch type -1. Each entry holds the texture, sub-mesh, kind and level,
// with level 0 for the main mesh. The texture can be null, and the references pass to the list, as
// nothing is released here.
void ModelEntity::collectTextures(PreparedTextures& list, const char* callerName)
{
    if (m_pMesh == nullptr)
        return;
    for (std::int32_t i = 0; i < getSubMeshCount(); ++i)
    {
        for (std::int32_t kind : textureKinds())
            if (hasTextureName(*m_pMesh, i, kind))
                list.push_back({makeTexture(m_pMesh->getSubMeshTextureName(i, kind), i, -1, false), i, kind, 0});
        if (m_pMesh->getSubMesh(i)->getTexture(AmbientOcclusionKind) != nullptr)
            list.push_back({makeTexture(m_pMesh->getSubMeshTextureName(i, AmbientOcclusionKind), i, -1, false), i,
                            AmbientOcclusionKind, 0});
    }
    collectLODTextures(list, callerName, -1);
}

// Adds the entries of levels 1 and 2. Diffuse is listed for every sub-mesh, ambient occlusion only
// where the sub-mesh already has it.
void ModelEntity::collectLODTextures(PreparedTextures& list, const char*, std::int32_t)
{
    for (std::int32_t lod : {1, 2})
    {
        Mesh* lodMesh = getMesh(lod);
        if (lodMesh == nullptr)
            continue;
        for (std::int32_t j = 0; j < std::int32_t(lodMesh->getSubMeshCount()); ++j)
        {
            list.push_back({makeTexture(lodMesh->getSubMeshTextureName(j, 0), j, -1, false), j, 0, lod});
            if (lodMesh->getSubMesh(j)->getTexture(AmbientOcclusionKind) != nullptr)
                list.push_back({makeTexture(lodMesh->getSubMeshTextureName(j, AmbientOcclusionKind), j, -1, false), j,
                                AmbientOcclusionKind, lod});
        }
    }
}

// Queues an urgent event holding the textures the entity will need on its own. Nothing happens
// when keep is set, when the entity's batch type is -1, or when the stream thread is not running.
void ModelEntity::excludeFromBatch(bool keep)
{
    if (keep || m_nBatchType == -1 || !streamThreadRunning())
        return;
    // One pending event is enough: a second would collect the same textures again.
    if (!m_pendingBatchExclusions.empty())
    {
        ZEPH_LOG_WARNING("ModelEntity::excludeFromBatch find exsist event");
        return;
    }
    auto* event = new ExcludeFromBatchEvent(this);
    // The list is filled before the event is handed over, since the stream thread may start on it
    // as soon as it is added.
    collectTextures(event->textures(), "ZEPH::ExcludeFromBatchEvent::ExcludeFromBatchEvent");
    // Instance() needs no null check here, because streamThreadRunning has already found the
    // thread.
    StreamThread::Instance()->AddRequest(event, true);
}

// Takes the sub-meshes of all three levels out of their batch. Each gets GPU buffers of its own
// first, then the entity's render inputs are pointed at those, and the entity's batch fields are
// cleared last.
void ModelEntity::leaveStaticBatch()
{
    InputList* lists[3] = {&m_inputs, &m_lodInputs1, &m_lodInputs2};
    for (std::int32_t d = 0; d < 3; ++d)
    {
        Mesh* mesh = getMesh(d);
        InputList& inputs = *lists[d];
        if (mesh == nullptr || inputs.empty())
            continue;
        for (std::size_t i = 0; i < mesh->getSubMeshCount(); ++i)
        {
            SubMesh* subMesh = mesh->getSubMesh(std::int32_t(i));
            // A sub-mesh and its twin are reset together. A part already at -1 is passed over, so
            // buffers made by an earlier call are not created again.
            for (SubMesh* part : {subMesh, subMesh->getTwin()})
                if (part != nullptr && part->m_batchType != -1)
                {
                    part->m_batchType = -1;
                    part->m_batchKey = SubMesh::BatchKey();
                    part->createGPUBuffers();
                }
            // With three sub-meshes and two inputs, the third sub-mesh has still left its batch
            // above; only the input step is skipped for it.
            if (i >= inputs.size())
            {
                ZEPH_LOG_ERROR("ModelEntity::leaveStaticBatch: no render input for sub-mesh %zu", i);
                continue;
            }
            // The input draws from the twin's buffers when there is a twin.
            const SubMesh& source = subMesh->getTwin() != nullptr ? *subMesh->getTwin() : *subMesh;
            RenderInput& input = *inputs[i];
            // Its region is recorded with the sizes it was placed with.
            if (BatchMemberHooks::removeFromBatch)
                BatchMemberHooks::removeFromBatch(&input);
            // Has to follow the hook, because this call replaces the sizes the input had in the
            // batch.
            input.setBuffers(source.getVertexBuffer(), source.getVertexStride(), source.getIndexBuffer(),
                             source.getIndexSize());
            input.staticBatchId = -1;
            input.staticBatchName.clear();
        }
    }
    m_nBatchType = -1;
    m_nBatchIndex = -1;
    m_strBatchTextureName.clear();
    // Comes last, when the inputs and batch fields already hold their new values.
    noteDrawChange();
}

// The slot owns one reference, given back before the slot is filled again. After success the
// reference stays with the slot, so there is no release at the end as there is in prepareTexture.
bool ModelEntity::applyReflection(const String& name, Texture*& slot, std::int32_t unit)
{
    releaseTexture(slot);
    slot = makeTexture(name, -1, -1, false);
    if (slot == nullptr || !slot->load())
    {
        ZEPH_LOG_ERROR("setReflectTexture: Texture isn't exits %s.", name.c_str());
        return false;
    }
    // With the mesh gone there is nothing to apply to, so the new texture is given back and the
    // slot emptied.
    if (!meshKnown(m_pMesh))
    {
        releaseTexture(slot);
        slot = nullptr;
        return false;
    }
    // Goes to every sub-mesh, including those with a batch index, which applySubMeshTexture would
    // leave alone.
    for (std::int32_t i = 0; i < getSubMeshCount(); ++i)
    {
        m_pMesh->getSubMesh(i)->setTexture(std::uint32_t(unit), slot);
        if (Material* material = mainMaterial(i))
            material->setTexture(unit, slot);
    }
    m_bMaterialsDirty = true;
    return true;
}

// An empty name does not clear the reflection: the present texture stays.
void ModelEntity::setReflectTexture(const String& name)
{
    if (!name.empty())
        applyReflection(name, m_pReflectTexture, ReflectUnit);
}

void ModelEntity::setReflectMaskTexture(const String& name)
{
    // For an empty name the && stops before applyReflection, so the slot and materials keep the
    // old mask and only the draw value goes to 0. A failed load gives 0 as well.
    const bool applied = !name.empty() && applyReflection(name, m_pReflectMaskTexture, ReflectMaskUnit);
    m_drawValues.reflectMaskTexture = applied ? 1 : 0;
}

// An empty name removes the override. When there is none to remove, the call returns before
// walking the materials.
void ModelEntity::setOverrideTexture(const String& name)
{
    if (name.empty() && m_pOverrideTexture == nullptr)
        return;
    releaseTexture(m_pOverrideTexture);
    m_pOverrideTexture = nullptr;
    if (!name.empty())
    {
        m_pOverrideTexture = makeTexture(name, -1, -1, false);
        // A texture that fails to load is dropped, and the loop below then puts the sub-meshes'
        // own diffuse textures back.
        if (m_pOverrideTexture != nullptr && !m_pOverrideTexture->load())
        {
            releaseTexture(m_pOverrideTexture);
            m_pOverrideTexture = nullptr;
        }
    }
    // The override is kept even without a mesh; applySubMeshTexture picks it up when textures are
    // applied later.
    if (m_pMesh == nullptr)
        return;
    const bool useOverride = m_pOverrideTexture != nullptr && m_pOverrideTexture->getState() == Resource::Loaded;
    for (std::int32_t i = 0; i < getSubMeshCount(); ++i)
        if (Material* material = mainMaterial(i))
            material->setTexture(0, useOverride ? m_pOverrideTexture : m_pMesh->getSubMesh(i)->getDiffuseTexture());
}

// Level 0 shows the full diffuse texture and every other level the texture's low version, so going
// from 1 to 2 sets the same low texture again. It works only for entities whose first texture
// option is on.
void ModelEntity::setTextureLevel(std::int32_t level)
{
    if (!m_textureOptions[0] || level == m_nTextureLevel || m_pMesh == nullptr)
        return;
    m_nTextureLevel = level;
    for (std::int32_t i = 0; i < getSubMeshCount(); ++i)
    {
        Material* material = mainMaterial(i);
        Texture* texture = m_pMesh->getSubMesh(i)->getDiffuseTexture();
        if (material == nullptr || texture == nullptr)
            continue;
        Texture* low = texture->getAutoLodTexture();
        // A low texture that is missing or not yet loaded leaves the material with the texture it
        // has.
        if (level == 0)
            material->setTexture(0, texture);
        else if (low != nullptr && low->getState() == Resource::Loaded)
            material->setTexture(0, low);
    }
}

// Changes the material alone. The sub-mesh does not learn of the texture, so a later
// applySubMeshTexture on the same unit replaces it.
void ModelEntity::setSubMeshTextureWithSampler(Texture* texture, const SamplerState::SamplerDesc& sampler,
                                               std::int32_t subMesh, std::int32_t unit)
{
    Material* material = mainMaterial(subMesh);
    if (material == nullptr)
        return;
    material->setSamplerState(unit, sampler);
    material->setTexture(unit, texture);
    m_bMaterialsDirty = true;
}

// Takes the pointer off the list without deleting the event. An event that is not listed is
// ignored, which keeps the end iterator away from erase.
void ModelEntity::removeTextureLoadEvent(TextureLoadEvent* event)
{
    if (const auto found = std::find(m_pendingTextureLoads.begin(), m_pendingTextureLoads.end(), event);
        found != m_pendingTextureLoads.end())
        m_pendingTextureLoads.erase(found);
}

// Once this leaves the list empty, excludeFromBatch accepts a new event.
void ModelEntity::removeExcludeFromBatchEvent(ExcludeFromBatchEvent* event)
{
    if (const auto found = std::find(m_pendingBatchExclusions.begin(), m_pendingBatchExclusions.end(), event);
        found != m_pendingBatchExclusions.end())
        m_pendingBatchExclusions.erase(found);
}
}
