/*
 * Builds and takes down what a worn body part consists of: skins, static meshes and equip effects.
 * LoadBodyPart creates the skin meshes, and LoadBodyPartWithMeshes then sizes the part's record
 * lists after the template and fills them through LoadSkin, LoadEquipEffect and LoadStaticMesh.
 * The unload methods return what a record holds: meshes go back to MeshManager, nodes to the
 * scene, and entities are deleted. Skin entities are also listed in m_skinnedEntities, so that set
 * and the records have to change together. An effect whose file is still downloading is left to an
 * event on the stream thread, listed by record address in m_equipEffectEvents until it ends or is
 * cancelled.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorEntityLook.h"
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorSceneNodes.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/actor/BodyPartMaterialKeys.h"
#include "engine/actor/ActorEffectSystems.h"
#include "engine/animation/Skeleton.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/memory/InlineSlotAllocator.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

#include <array>
#include <cstdio>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t FirstPaletteSkinVersion = 3;
// Atomic, so calls of MakeEffectName from different threads still draw different numbers.
std::atomic<std::int32_t> s_nActorEffectNameCounter{0};

const Root* engineRoot()
{
    return Root::Instance();
}

bool rootSkinsOnHardware()
{
    // With no root yet, hardware skinning is assumed; CPU skinning is chosen only when a root
    // exists and says so.
    return engineRoot() == nullptr || engineRoot()->isHardwareSkinning();
}

bool rootMeshLodEnabled()
{
    // The default is the other way round here: without a root there are no settings to read, and
    // LOD counts as off.
    return engineRoot() != nullptr && engineRoot()->getRenderSettings().getEnableLod();
}

void releaseBodyPartMesh(Mesh* mesh)
{
    if (mesh == nullptr)
        return;
    // If the manager no longer exists the mesh is left alone, since nobody is there to take it
    // back.
    if (MeshManager* meshes = MeshManager::Instance())
        meshes->releaseResource(mesh, false);
}

template <typename MeshKind>
void releaseBodyPartMeshSlot(MeshKind*& slot)
{
    // Clearing the slot after the release makes a repeated unload meet null and return, so one
    // reference is not given back twice.
    releaseBodyPartMesh(slot);
    slot = nullptr;
}

// Base and extension split at the last ".": "hero.mesh" gives "hero_medium.mesh", "hero" gives
// "hero_medium.", ending in the dot.
std::array<String, 2> lodMeshVariantNames(const String& name)
{
    const std::size_t dot = name.rfind('.');
    const String base = dot == String::npos ? name : name.substr(0, dot);
    // The dot itself is dropped from the extension, which is why the names below put one back.
    const String extension = dot == String::npos ? String() : name.substr(dot + 1);
    return {base + "_medium." + extension, base + "_low." + extension};
}

// Each variant that exists is created as the main mesh was and loaded; one that fails is
// released. A missing variant is no fault and says nothing.
template <typename MeshKind>
void loadLodMeshVariants(const String& name, bool skinned, MeshKind*& medium, MeshKind*& low)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    MeshManager* meshes = MeshManager::Instance();
    // An early return leaves both slots as they were; they are not set to null.
    if (!rootMeshLodEnabled() || files == nullptr || meshes == nullptr)
        return;
    const std::array<String, 2> names = lodMeshVariantNames(name);
    // Same order as the names: index 0 is medium, index 1 is low.
    MeshKind** slots[2] = {&medium, &low};
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (!files->isResourceExist(names[i], true))
            continue;
        Mesh* mesh = skinned ? meshes->createSkinnedMesh(names[i], false, false, false)
                             : meshes->createMesh(names[i], false, false, false);
        // A failed load still leaves a created mesh to give back; after that the slot receives
        // null, as it does when the creation itself fails.
        if (mesh != nullptr && !mesh->load())
        {
            releaseBodyPartMesh(mesh);
            mesh = nullptr;
        }
        *slots[i] = static_cast<MeshKind*>(mesh);
    }
}

// Every bone the sub-meshes' palettes name must be one of the skeleton's.
bool skinFitsSkeleton(const Mesh& mesh, const Skeleton* skeleton)
{
    // A mesh below version 3 is refused before its palettes are looked at, and so is any mesh when
    // the actor has no skeleton.
    if (mesh.getVersion() < FirstPaletteSkinVersion || skeleton == nullptr)
        return false;
    // Valid palette entries run from 0 to the count less one: with 60 bones, 59 passes and 60
    // makes the whole mesh unfit.
    const auto bones = static_cast<std::uint32_t>(skeleton->getBoneCount());
    for (const SubMesh* subMesh : mesh.getSubMeshes())
        for (const std::uint32_t bone : subMesh->m_bonePalette)
            if (bone >= bones)
                return false;
    return true;
}

// 1 for the version-4 kind, else 3 while the actor draws translucent, else 0.
std::int32_t bodyPartRenderType(std::int32_t kind, std::int32_t renderMode)
{
    // Tested first, so a version-4 skin gets 1 even while the actor is faded. With another kind,
    // render modes 1 and 2 both give 3, and mode 0 gives 0.
    if (kind == SkinMaterialKey::Version4)
        return 1;
    return renderMode == 1 || renderMode == 2 ? 3 : 0;
}

void placeBodyPartNode(SceneNode& node, const Vector3& position, float yaw, float pitch, float roll, float scale)
{
    node.setLocalPosition(position);
    node.setLocalOrientation(ActorObject::OrientationFromAngles(yaw, pitch, roll));
    node.setLocalScaling(Vector3(scale, scale, scale));
}
}

String ActorObject::MakeEffectName()
{
    char name[32];
    // fetch_add returns the value before the increment, so the first name is "ActorEffect0". The
    // longest result is 11 letters plus an 11-character negative number plus the terminator, 23
    // bytes, which fits the 32.
    std::snprintf(name, sizeof(name), "ActorEffect%d", s_nActorEffectNameCounter.fetch_add(1));
    return name;
}

Quaternion ActorObject::OrientationFromAngles(float yaw, float pitch, float roll)
{
    // The engine call takes pitch first, while callers here pass yaw first; this is the place
    // where the order is changed.
    return Quaternion::fromEulerAngles(pitch, yaw, roll);
}

bool ActorObject::LoadBodyPart(Body_Part_Info& part)
{
    // A part has a skin or a few: their list needs no block of its own.
    constexpr std::size_t kInlineSkins = 4;
    // Has to be declared before the vector: locals are destroyed in reverse order, and the vector
    // hands its memory back through an allocator that points here.
    InlineSlots<SkinnedMesh*, kInlineSkins> slots;
    std::vector<SkinnedMesh*, InlineSlotAllocator<SkinnedMesh*, kInlineSkins>> meshes{
        InlineSlotAllocator<SkinnedMesh*, kInlineSkins>(&slots)};
    // Asking for the full size at once avoids the series of growing requests that push_back would
    // otherwise make.
    meshes.reserve(part.templatePart->Skins.size());
    MeshManager* manager = MeshManager::Instance();
    // A null is pushed when there is no manager, so that entry j of the list still belongs to skin
    // j of the template.
    for (const auto& skin : part.templatePart->Skins)
        meshes.push_back(manager != nullptr
                             ? static_cast<SkinnedMesh*>(manager->createSkinnedMesh(skin->MeshName, false, false, false))
                             : nullptr);
    return LoadBodyPartWithMeshes(part, meshes);
}

// Takes over the meshes it is given: one that becomes a skin belongs to its record, and one that
// fails is released here and nulled in the caller's span. A span shorter than the template's skin
// list counts as null for the rest. Only skins decide the result; a missing effect or static mesh
// does not turn it false.
bool ActorObject::LoadBodyPartWithMeshes(Body_Part_Info& part, std::span<SkinnedMesh*> meshes)
{
    ActorTemplateData::BodyPart& templatePart = *part.templatePart;
    part.skins.resize(templatePart.Skins.size());
    // Set before anything is loaded, because LoadSkin and LoadStaticMesh copy the actor's colour
    // parameters onto each entity they make.
    m_colorParams = templatePart.ColorParams;
    bool loaded = true;
    for (std::size_t j = 0; j < part.skins.size(); ++j)
    {
        // A null mesh marks the record as not loaded, and UnloadSkin relies on that to skip it.
        part.skins[j].mesh = nullptr;
        SkinnedMesh* mesh = j < meshes.size() ? meshes[j] : nullptr;
        if (LoadSkin(part.skins[j], *templatePart.Skins[j], mesh) != nullptr)
            continue;
        if (mesh != nullptr)
        {
            releaseBodyPartMesh(mesh);
            meshes[j] = nullptr;
        }
        // The loop goes on, so one bad skin does not keep the others from being worn.
        loaded = false;
    }
    // Sized once, before the loop: a pending download event and m_equipEffectEvents keep the
    // addresses of these records, and a reallocation would leave those addresses dangling.
    part.effects.resize(templatePart.Effects.size());
    for (std::size_t i = 0; i < part.effects.size(); ++i)
        LoadEquipEffect(part.effects[i], *templatePart.Effects[i]);
    part.staticMeshes.resize(templatePart.StaticMeshes.size());
    for (std::size_t i = 0; i < part.staticMeshes.size(); ++i)
        LoadStaticMesh(part.staticMeshes[i], *templatePart.StaticMeshes[i]);
    return loaded;
}

// Returns the mesh once the record has taken it. On null the mesh is still the caller's to
// release, while everything else made on the way has been undone here.
SkinnedMesh* ActorObject::LoadSkin(Skin_Mesh& record, ActorTemplateData::Skin& skin, SkinnedMesh* mesh)
{
    if (mesh == nullptr)
        return nullptr;
    m_bReflectOrEdge = skin.UseReflect || skin.UseEdge;
    if (!mesh->load())
    {
        ZEPH_LOG_ERROR("ActorObject::LoadSkin:: SkinedMesh file isn't exits. [%s]", mesh->getName().c_str());
        showErrorBox("ActorObject::LoadSkin::SkinedMesh file isn't exist. [%s]", mesh->getName());
        return nullptr;
    }
    SceneNode* node = m_pSceneNode->createChild();
    const SkinMaterialKey key = makeSkinMaterialKey(skin, *mesh, {m_nRenderMode, m_nMaterialKind, !rootSkinsOnHardware()});
    LoadSkinLodMeshes(record, mesh->getName());

    auto* entity = new SkinedEntity();
    if (m_bForceLowRender)
        entity->setTextureOptions(true, true);
    entity->setSceneNode(node);
    entity->setCpuSkinning(!rootSkinsOnHardware());
    entity->setSkeleton(m_pSkeleton);
    entity->setSkinMeshes(mesh, record.mediumMesh, record.lowMesh);
    entity->setLodLevel(m_nLodLevel);
    // The check runs after the node, the LOD variants and the entity exist, so this branch has to
    // take down all three. The main mesh is left out on purpose, as LoadBodyPartWithMeshes
    // releases it when it sees null.
    if (!skinFitsSkeleton(*mesh, m_pSkeleton))
    {
        destroyActorSceneNode(node);
        delete entity;
        // The variants were taken for this skin only; nothing else would give them back.
        releaseBodyPartMeshSlot(record.mediumMesh);
        releaseBodyPartMeshSlot(record.lowMesh);
        ZEPH_LOG_ERROR("Skin(%s) dose not match the Actor's skelenton(%s).", mesh->getName().c_str(),
                       m_pSkeleton != nullptr ? m_pSkeleton->getName().c_str() : "nul");
        return nullptr;
    }

    if (ActorManager* manager = ActorManager::Instance())
        entity->setMaterial(manager->getSkinMaterial(key));
    entity->setRenderType(bodyPartRenderType(key.kind, m_nRenderMode));
    entity->setMaterialKind(m_nMaterialKind);
    // Kept on the entity because a later rebuild of its material key reads the sky flag from the
    // old entity, not from the template.
    entity->changeDrawValues().skyMaterial = key.kind == SkinMaterialKey::Sky;
    entity->setAnimBlender(m_pAnimBlender);
    entity->createRenderable(m_bUIActor, key.highQuality);
    entity->setColorParams(m_colorParams);
    entity->setBrightnessScale(m_fBrightness);
    applyTemplateMeshLook(*entity, skin, 1.0f);
    entity->setDiscardAlpha(skin.DiscardAlpha);

    m_skinnedEntities.insert(entity);
    record.templateSkin = &skin;
    // Reached only on success, so a record with a mesh also has its entity and its place in
    // m_skinnedEntities.
    record.mesh = mesh;
    record.entity = entity;
    record.secondEntity = nullptr;
    entity->prepareTexture(IsSyncLoad(), "ZEPH::ActorObject::LoadSkin", -1);
    // Requests a merge only while merging is armed; otherwise the assignment clears the request.
    m_bNeedMerge = m_bNeedMergeArmed;
    return mesh;
}

void ActorObject::LoadSkinLodMeshes(Skin_Mesh& record, const String& meshName)
{
    loadLodMeshVariants(meshName, true, record.mediumMesh, record.lowMesh);
}

void ActorObject::LoadStaticMeshLodMeshes(Static_Mesh& record, const String& fileName)
{
    loadLodMeshVariants(fileName, false, record.mediumMesh, record.lowMesh);
}

// Returns the new entity, or null when there is no manager or no mesh could be created. After a
// failed load it returns whatever entity the record already held.
ModelEntity* ActorObject::LoadStaticMesh(Static_Mesh& record, ActorTemplateData::StaticMesh& staticMesh)
{
    MeshManager* meshes = MeshManager::Instance();
    if (meshes == nullptr)
        return nullptr;
    Mesh* mesh = meshes->createMesh(staticMesh.FileName, false, false, false);
    m_bReflectOrEdge = staticMesh.UseReflect || staticMesh.UseEdge;
    if (mesh == nullptr)
        return nullptr;
    // An empty UV list means no occlusion data is set, whatever UseAO says. The data is handed
    // over ahead of load() so that it is in place when the loading runs.
    if (staticMesh.UseAO && !staticMesh.AO_SpecialUVs.empty())
    {
        std::vector<std::pair<float, float>> uvs;
        for (const Vector2& uv : staticMesh.AO_SpecialUVs)
            uvs.emplace_back(uv.x, uv.y);
        mesh->setAmbientOcclusion(true, staticMesh.AO_TextureName, std::move(uvs));
    }
    if (!mesh->load())
    {
        ZEPH_LOG_ERROR("ActorObject::LoadStaticMesh: Mesh file isn't exits. [%s]", staticMesh.FileName.c_str());
        showErrorBox("ActorObject::LoadStaticMesh: Mesh file isn't exist. [%s]", staticMesh.FileName);
        releaseBodyPartMesh(mesh);
        record.mesh = nullptr;
        return record.entity;
    }
    const StaticMaterialKey key = makeStaticMaterialKey(staticMesh, *mesh, {m_nRenderMode, m_nMaterialKind, false});
    LoadStaticMeshLodMeshes(record, staticMesh.FileName);
    record.templateMesh = &staticMesh;
    record.mesh = mesh;
    // GetSocketSceneNode falls back to the actor's own node for an unknown socket, which is why
    // the result is used without a null check. The socket node is remembered because
    // UnloadStaticMesh removes the child through it.
    record.socketNode = GetSocketSceneNode(staticMesh.SocketName);
    record.node = record.socketNode->createChild();

    auto* entity = new ModelEntity();
    entity->setMeshes(mesh, record.mediumMesh, record.lowMesh);
    entity->setLodLevel(m_nLodLevel);
    entity->setSceneNode(record.node);
    if (ActorManager* manager = ActorManager::Instance())
        entity->setMaterial(manager->getStaticMaterial(key));
    entity->setRenderType(bodyPartRenderType(key.kind, m_nRenderMode));
    // For kind 1 the entity keeps the kind it was constructed with.
    if (m_nMaterialKind != 1)
        entity->setMaterialKind(m_nMaterialKind);
    entity->changeDrawValues().skyMaterial = key.kind == StaticMaterialKey::Sky;
    entity->changeDrawValues().aoMaterial = key.kind == StaticMaterialKey::AOWithUV;
    entity->createRenderable(m_bUIActor, key.highQuality, 0, -1);
    entity->setColorParams(m_colorParams);
    entity->setBrightnessScale(m_fBrightness);
    applyTemplateMeshLook(*entity, staticMesh, staticMesh.UseOverlayColorReplaceMode ? 1.0f : 0.0f);
    placeBodyPartNode(*record.node, staticMesh.Position, staticMesh.Yaw, staticMesh.Pitch, staticMesh.Roll, staticMesh.Scale);
    record.entity = entity;
    entity->prepareTexture(IsSyncLoad(), "ZEPH::ActorObject::LoadStaticMesh", -1);
    m_bNeedMerge = m_bNeedMergeArmed;
    return entity;
}

// Returns the running effect, or null in every other case. Null may mean an error, a stopping
// stream thread, or an event that will deal with the effect once its file is there.
EffectSystem* ActorObject::LoadEquipEffect(Equip_Effect& record, ActorTemplateData::ActorEffect& effect)
{
    if (effect.FileName.empty())
    {
        ZEPH_LOG_ERROR("ActorObject::LoadEquipEffect:effect name empty");
        if (engineRoot() != nullptr)
            engineRoot()->showMessageBox("ActorObject::LoadEquipEffect:effect name empty", "Error");
        return nullptr;
    }
    // A UI actor flagged for high effects gets the ordinary effect: with both flags set this is
    // false.
    const bool uiEffect = m_bUIActor && !m_bHighEffect;
    EffectSystem* system = ActorEffectSystems::createEffectSystem(MakeEffectName(), effect.FileName, uiEffect);
    if (system != nullptr)
    {
        record.templateEffect = &effect;
        record.timeScale = effect.TimeScale;
        record.alpha = effect.Alpha;
        record.socketNode = GetSocketSceneNode(effect.SocketName);
        record.node = record.socketNode->createChild();
        system->setParentSceneNode(record.node);
        // Placed before prepare() and start(), so the effect begins at its socket offset and not
        // at the socket's origin.
        placeBodyPartNode(*record.node, effect.Position, effect.Yaw, effect.Pitch, effect.Roll, effect.Scale);
        system->prepare(true);
        system->start();
        record.effect = system;
        return system;
    }
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    // All three conditions must hold for the effect to wait; if one fails, the missing effect is
    // reported as an error below.
    if (downloads != nullptr && downloads->isDownloading(effect.FileName) && streamThreadRuns())
    {
        StreamThread* stream = StreamThread::Instance();
        if (stream->isStopping())
            return nullptr;
        // The thread owns the event once it takes it; a synchronous one runs and ends it at once,
        // and the event's own end takes it out of the list again.
        auto* event = new ActorLoadEquipEffectEvent(this, &record, &effect);
        // Entered before AddRequest: an event that runs and ends inside that call removes its own
        // entry, and adding it afterwards would leave a dead pointer in the map. The event holds
        // raw pointers to the actor, the record and the template effect, so these must outlive it
        // or it must be cancelled first.
        m_equipEffectEvents[&record] = event;
        stream->AddRequest(event, false);
        return nullptr;
    }
    ZEPH_LOG_ERROR("EquipEffect: Effect file isn't exits. [%s]", effect.FileName.c_str());
    showErrorBox("Effect file isn't exist. [%s]", effect.FileName);
    return nullptr;
}

void ActorObject::cancelEquipEffectLoad(Equip_Effect& record)
{
    const auto pending = m_equipEffectEvents.find(&record);
    if (pending == m_equipEffectEvents.end())
        return;
    ActorLoadEquipEffectEvent* event = pending->second;
    // The event is copied out and its entry erased before Cancel(), since an ending event removes
    // itself from this same map and could invalidate the iterator.
    m_equipEffectEvents.erase(pending);
    event->Cancel();
}

void ActorObject::UnloadEquipEffect(Equip_Effect& record)
{
    // Comes first, so that a pending event is told to stop before the record it would fill is
    // emptied.
    cancelEquipEffectLoad(record);
    if (record.effect != nullptr)
    {
        record.effect->unprepare();
        ActorEffectSystems::destroyEffectSystem(record.effect);
        record.effect = nullptr;
    }
    destroyActorSceneNode(record.node);
}

void ActorObject::UnloadSkin(Skin_Mesh& record)
{
    // Covers a skin that never loaded as well as one already unloaded, so a second call does
    // nothing.
    if (record.mesh == nullptr)
        return;
    for (SkinedEntity** entity : {&record.secondEntity, &record.entity})
    {
        if (*entity == nullptr)
            continue;
        // Removed from the set before the delete; a later walk over m_skinnedEntities would
        // otherwise touch freed memory.
        m_skinnedEntities.erase(*entity);
        // Read while the entity is still alive, as it is the entity that knows the node.
        SceneNode* node = (*entity)->getSceneNode();
        destroyActorSceneNode(node);
        delete *entity;
        *entity = nullptr;
    }
    // Released after the entities are gone, because those draw from these meshes.
    releaseBodyPartMeshSlot(record.mesh);
    releaseBodyPartMeshSlot(record.mediumMesh);
    releaseBodyPartMeshSlot(record.lowMesh);
    m_bNeedMerge = m_bNeedMergeArmed;
}

void ActorObject::UnloadStaticMesh(Static_Mesh& record)
{
    // Needs no test, as deleting null does nothing. There is also no early return on a null mesh
    // as in UnloadSkin; each member is checked by itself.
    delete record.entity;
    record.entity = nullptr;
    releaseBodyPartMeshSlot(record.mesh);
    releaseBodyPartMeshSlot(record.mediumMesh);
    releaseBodyPartMeshSlot(record.lowMesh);
    // A record whose load failed has no node to destroy. Clearing the node afterwards makes a
    // second call skip this step, although the socket node stays set.
    if (record.socketNode != nullptr && record.node != nullptr)
        record.socketNode->destroyChild(record.node);
    record.node = nullptr;
    m_bNeedMerge = m_bNeedMergeArmed;
}

void ActorObject::FreeDeferredBodyParts()
{
    std::vector<Body_Part_Info*> parts;
    // Swapped out before the loop, so a part that is deferred while these are being freed goes
    // into the emptied member list and does not disturb the iteration.
    parts.swap(m_bodyPartList);
    for (Body_Part_Info* part : parts)
        FreeBodyPart(part, true);
}

void ActorObject::wearBodyPart(ActorTemplateData::BodyPart* templatePart)
{
    auto* part = new Body_Part_Info();
    part->templatePart = templatePart;
    // The result is not looked at: a part with a failed skin is still worn with whatever did load.
    LoadBodyPart(*part);
    // Filed under MasterName, the same key by which CreateActorFadeEntity looks parts up in
    // m_alphaExcludes.
    m_bodyParts.emplace(templatePart->MasterName, part);
}
}
