/*
 * Joins the worn skins and static meshes of one actor into a single mesh drawn by one entity.
 * MergeAllBody gathers the pieces into an event, BuildMergedBodyMesh appends them to a new mesh,
 * and CompleteMergeAllBody puts the result in place of the old one and gives it the actor's look.
 * m_pPendingAllBodyEvent names the one request still wanted: a newer merge replaces it, and a
 * build for another request gives up. With a running stream thread the event is queued there,
 * otherwise it is processed and answered within the call.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorEntityLook.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorSceneNodes.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/actor/MergeActorAllBodyEvent.h"
#include "engine/actor/MergedBodySkin.h"
#include "engine/log/Log.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

#include <cstdio>

namespace ZEPH
{
namespace
{
constexpr const char* FaceMaster = "merge_face";
// The limit for the first sub mesh, without the static entry: 50 bones still pass, 51 stop the
// merge.
constexpr std::size_t MaxMergedBones = 50;
constexpr std::int32_t MergedSkinKind = 6;
// Atomic, so that builds on different threads still get different names; the mesh is registered
// under its name later.
std::atomic<std::uint32_t> s_nMergedMeshCounter{0};

// The merged body's values where the template has no first skin.
ActorTemplateRecords::MeshLook mergedBodyDefaultLook()
{
    ActorTemplateRecords::MeshLook look;
    look.SpecularColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    look.SpecularCoef = 0.0f;
    look.EdgeColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    return look;
}

// One skin speaks for the whole merged body: the first skin of the first body part in the
// container's order. If that part has no skins the result is null, even when later parts have
// some.
const ActorTemplateData::Skin* firstTemplateSkin(const ActorTemplateData* data)
{
    if (data == nullptr || data->BodyParts.empty())
        return nullptr;
    const auto& part = data->BodyParts.begin()->second;
    return part != nullptr && !part->Skins.empty() ? part->Skins.front().get() : nullptr;
}

SkinnedMesh::UVRects toUVRects(const std::vector<Vector4>& rects)
{
    SkinnedMesh::UVRects out;
    out.reserve(rects.size());
    for (const Vector4& rect : rects)
        out.push_back({rect.x, rect.y, rect.z, rect.w});
    return out;
}

// Static meshes name their bones by the entry 255.
std::size_t mergedBoneCount(const SubMesh& subMesh)
{
    // A palette of 255, 3 and 7 counts as 2 bones.
    std::size_t count = 0;
    for (const std::uint32_t bone : subMesh.m_bonePalette)
        if (bone != SkinnedMesh::StaticBoneEntry)
            ++count;
    return count;
}

void deleteMergedEntity(SkinedEntity*& entity)
{
    if (entity == nullptr)
        return;
    // The node is read from the entity before the delete and destroyed after it, so the entity
    // never outlives the node it stands on.
    auto* merged = dynamic_cast<MergeActorSkinEntity*>(entity);
    SceneNode* node = merged != nullptr ? merged->getOwnNode() : nullptr;
    delete entity;
    entity = nullptr;
    destroyActorSceneNode(node);
}

void releaseMergedMesh(SkinnedMesh*& mesh)
{
    if (mesh == nullptr)
        return;
    // The manager knows a merged mesh once CompleteMergeAllBody has added it, and then it must
    // release it. A mesh it does not know is deleted directly.
    MeshManager* meshes = MeshManager::Instance();
    if (meshes != nullptr && meshes->containsResource(mesh))
        meshes->releaseResource(mesh, false);
    else
        delete mesh;
    mesh = nullptr;
}
}

void ActorObject::voidPendingAllBodyEvent()
{
    // The exchange takes the request out in one step, so two callers cannot both get it. The event
    // is cut off from the actor but not deleted; that stays with whoever holds it.
    MergeActorAllBodyEvent* pending = m_pPendingAllBodyEvent.exchange(nullptr);
    if (pending != nullptr)
        pending->SetActor(nullptr);
}

void ActorObject::releaseMergedBody()
{
    // The entity goes first because it draws the mesh released below. The emptied MergedBodySkin
    // stays for the next merge.
    deleteMergedEntity(m_pMergedSkinEntity);
    if (m_pMergedSkin != nullptr)
    {
        releaseMergedMesh(m_pMergedSkin->mesh);
        m_pMergedSkin->textureSet.reset();
        m_pMergedSkin->pieces.clear();
    }
}

void ActorObject::MergeAllBody()
{
    // The old entity disappears at once, but its mesh and textures stay in m_pMergedSkin until
    // releaseMergedBody runs.
    deleteMergedEntity(m_pMergedSkinEntity);
    m_bNeedMerge = false;

    auto* request = new MergeActorAllBodyEvent(this);
    // This must come before the store, or it would cut off the new request instead of the earlier
    // one.
    voidPendingAllBodyEvent();
    m_pPendingAllBodyEvent.store(request);
    for (const auto& [master, part] : m_bodyParts)
        for (Skin_Mesh& skin : part->skins)
        {
            if (skin.mesh == nullptr || skin.entity == nullptr)
                continue;
            // The added reference keeps the mesh alive while the request waits, even if the part
            // is taken off meanwhile.
            skin.mesh->addRef();
            request->m_skinnedMeshes.push_back(skin.mesh);
            request->m_sceneNodes.push_back(skin.entity->getSceneNode());
            // The index is the piece's place in m_sceneNodes, where the skins come first and the
            // static meshes follow: two skins and one static mesh get 0, 1 and 2.
            skin.mergeIndex = std::int32_t(request->m_sceneNodes.size() - 1);
            // A skinned face is stored as 100 plus its place among the skinned meshes, so the
            // second skin gives 101.
            if (master == FaceMaster)
                request->m_nFaceIndex = 100 + std::int32_t(request->m_skinnedMeshes.size() - 1);
        }
    for (const auto& [master, part] : m_bodyParts)
        for (Static_Mesh& mesh : part->staticMeshes)
        {
            if (mesh.mesh == nullptr)
                continue;
            mesh.mesh->addRef();
            request->m_staticMeshes.push_back(mesh.mesh);
            request->m_sceneNodes.push_back(mesh.node);
            mesh.mergeIndex = std::int32_t(request->m_sceneNodes.size() - 1);
            // A static face is stored as its bare place, without the 100, and replaces a skinned
            // one found before.
            if (master == FaceMaster)
                request->m_nFaceIndex = std::int32_t(request->m_staticMeshes.size() - 1);
        }

    const std::size_t pieces = request->m_sceneNodes.size();
    // Skins count twice in this sum. A single skin gives 1 + 1 = 2 and is still merged; a single
    // static mesh gives 1 + 0 = 1 and is left alone, as is a body without pieces.
    if (pieces + request->m_skinnedMeshes.size() <= 1 || pieces > MergeActorSkinEntity::MaxInstances)
    {
        voidPendingAllBodyEvent();
        delete request;
        return;
    }
    if (streamThreadRuns())
    {
        // A result of 0 means the request was not taken, so it is still ours to delete. Otherwise
        // it belongs to the thread and must not be touched here.
        if (StreamThread::Instance()->AddRequest(request, false) == 0)
        {
            voidPendingAllBodyEvent();
            delete request;
        }
        return;
    }
    request->ProcessEvent();
    request->RespondEvent();
    delete request;
}

bool ActorObject::BuildMergedBodyMesh(MergeActorAllBodyEvent* request)
{
    // A request that was replaced or voided no longer matches the pending pointer, and its build
    // ends before a mesh is made.
    if (request == nullptr || m_pPendingAllBodyEvent.load() != request)
        return false;
    char name[48];
    std::snprintf(name, sizeof(name), "ActorMergeSkinMesh%u", ++s_nMergedMeshCounter);
    auto* merged = new SkinnedMesh(name);
    // Handed to the request at once, so the early return below does not lose the mesh.
    request->m_pMergedMesh = merged;
    // The layers count on from the skins to the static meshes. This is the order MergeAllBody
    // used, so a layer equals the piece's mergeIndex; the loops here and there must keep the same
    // order.
    std::int32_t layer = 0;
    std::vector<Vector4> rects;
    for (SkinnedMesh* mesh : request->m_skinnedMeshes)
    {
        rects.clear();
        request->ComputeUVRects(*mesh, rects);
        merged->appendSkinnedMesh(mesh, layer++, toUVRects(rects));
    }
    // Tested as soon as the skins are in: static pieces name their bones by the static entry,
    // which the count leaves out.
    if (merged->getSubMeshCount() > 0 && mergedBoneCount(*merged->getSubMesh(0)) > MaxMergedBones)
    {
        ZEPH_LOG_WARNING("ActorObject::BuildMergedBodyMesh: [%s] would use %zu bones; the body stays apart", name,
                         mergedBoneCount(*merged->getSubMesh(0)));
        return false;
    }
    for (Mesh* mesh : request->m_staticMeshes)
    {
        rects.clear();
        request->ComputeUVRects(*mesh, rects);
        merged->appendStaticMesh(mesh, layer++, toUVRects(rects));
    }
    // A result without sub meshes still returns true but leaves m_pMergedMesh null, so the return
    // value alone does not promise a mesh.
    if (merged->getSubMeshCount() == 0)
    {
        delete merged;
        request->m_pMergedMesh = nullptr;
    }
    return true;
}

void ActorObject::CompleteMergeAllBody(MergeActorAllBodyEvent* request)
{
    if (m_pMergedSkin == nullptr)
        m_pMergedSkin = new MergedBodySkin();
    releaseMergedBody();

    // The mesh must not be null here, as its name is read below. It now belongs to m_pMergedSkin,
    // and the request's pointer is cleared so that there is one owner.
    SkinnedMesh* mesh = request->m_pMergedMesh;
    request->m_pMergedMesh = nullptr;
    m_pMergedSkin->mesh = mesh;
    m_pMergedSkin->textureSet = std::move(request->m_pTextureSet);
    m_pMergedSkin->pieces = request->m_sceneNodes;
    if (MeshManager* meshes = MeshManager::Instance())
        meshes->addResource(mesh->getName(), mesh);

    const Root* root = Root::Instance();
    const bool cpuSkinning = root != nullptr && !root->isHardwareSkinning();
    const ActorTemplateData::Skin* firstSkin = firstTemplateSkin(m_pTemplateData);
    // The two flags come from different fields and do not exclude each other: render mode 1 with
    // material kind 0 makes both true.
    const bool transparent = m_nRenderMode == 1 || m_nRenderMode == 2;
    const bool opaque = m_nMaterialKind == 0;

    // The entity gets a child node for itself. setOwnNode records it, which is how
    // deleteMergedEntity finds the node to destroy.
    SceneNode* node = m_pSceneNode->createChild();
    auto* entity = new MergeActorSkinEntity(node);
    entity->setOwnNode(node);
    entity->setSceneNode(node);
    if (m_bForceLowRender)
        entity->setTextureOptions(true, true);
    entity->setCpuSkinning(cpuSkinning);
    entity->setSkeleton(m_pSkeleton);
    entity->setSkinMeshes(mesh, nullptr, nullptr);
    // The static entry's rows: the pieces it names stand where their own node puts them.
    entity->setPaletteBoneMatrix(0, 0, Matrix4::IDENTITY);
    entity->setLodLevel(m_nRenderLevel);

    SkinMaterialKey key;
    key.kind = MergedSkinKind;
    key.transparent = transparent;
    key.highQuality = opaque;
    key.staticMaterial = cpuSkinning;
    key.nearestSlice = firstSkin != nullptr && firstSkin->UseTransparentNearestSlice;
    if (ActorManager* manager = ActorManager::Instance())
        entity->setMaterial(manager->getSkinMaterial(key));
    entity->setRenderType(transparent ? 3 : 0);
    entity->setMaterialKind(m_nMaterialKind != 0 ? 1 : 0);
    entity->changeDrawValues().skyMaterial = firstSkin != nullptr && firstSkin->UseSky;
    entity->setAnimBlender(m_pAnimBlender);
    entity->createRenderable(m_bUIActor, opaque);

    applyActorLook(*this, *entity, 1.0f);
    entity->setBrightnessScale(m_fBrightness);
    const ActorTemplateRecords::MeshLook defaults = mergedBodyDefaultLook();
    const ActorTemplateRecords::MeshLook& look = firstSkin != nullptr ? *firstSkin : defaults;
    applyTemplateMeshLook(*entity, look, 1.0f);
    entity->setDiscardAlpha(look.DiscardAlpha);

    const auto pieces = std::int32_t(m_pMergedSkin->pieces.size());
    entity->setCustomColors(m_customColor, pieces, -1);
    entity->setNaturalColors(m_naturalColor, pieces, -1);
    // The final colour has to be worked out after the look and brightness are set and before it is
    // copied to the pieces.
    entity->updateFinalColor();
    const Vector4& final = entity->getFinalColor();
    entity->setMultiCalColors(Color(final.x, final.y, final.z, final.w), pieces, -1);
    if (m_pMergedSkin->textureSet != nullptr && m_pMergedSkin->textureSet->getTexture() != nullptr)
        entity->setupActorMaterialEx(m_pMergedSkin->textureSet->getTexture());
    // The face is redirected to the merged texture only if the merge had a face piece and the
    // atlas width was filled in.
    if (request->m_nFaceIndex >= 0 && request->m_nFaceAtlasWidth > 0 && m_pMergedSkin->textureSet != nullptr)
        m_face.SetTargetTexture(m_pMergedSkin->textureSet->getTexture(),
                                {float(request->m_nFaceAtlasWidth), float(request->m_nFaceAtlasHeight),
                                 float(request->m_nFaceX), float(request->m_nFaceY)});

    // The entity is stored once it is complete. Clearing the pending pointer marks the request as
    // answered, so a later void cannot reach it.
    m_pMergedSkinEntity = entity;
    m_pPendingAllBodyEvent.store(nullptr);
}
}
