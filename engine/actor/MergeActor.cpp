/*
 * Draws a group of actors playing the same skill as instances of shared meshes, with one host
 * actor supplying the animation. Update makes one render for each mesh name found on the host,
 * advances the host, then passes its blender to the members. PrepareRender collects the world
 * matrices of the visible members for each mesh, takes the bones from the host and submits the
 * renders. Members are plain pointers used without a validity check, so an actor must be removed
 * from the group before it is deleted; the host is checked through getHost instead.
 */
#include "engine/actor/MergeActor.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/MergeActorRenderEvents.h"
#include "engine/actor/MergeActorSkinRender.h"
#include "engine/actor/MergeActorStaticMeshRender.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
std::uint32_t s_nNextMergeActorId = 0;
}

MergeActor::MergeActor(const String& templateName, const String& skillName, std::int32_t maxMembers)
    : m_strTemplateName(templateName), m_strSkillName(skillName), m_nMaxMembers(maxMembers)
{
    // Capped before any render is made, since this number is handed to each render as its instance
    // capacity.
    if (m_nMaxMembers > MaxMembers)
    {
        ZEPH_LOG_WARNING("MergeActor set maxMember error set:%d allow: %d", maxMembers, MaxMembers);
        m_nMaxMembers = MaxMembers;
    }
    if (ActorManager* manager = ActorManager::Instance())
        m_pHost = manager->CreateActor(templateName, "idle", 0, false, true, true, false, false, false, false, false,
                                       false);
    if (m_pHost != nullptr)
    {
        m_pHost->BecomeMergeHost();
        playSkillOnHost();
    }
    // An id is used up even when no host could be created.
    m_nId = s_nNextMergeActorId++;
}

MergeActor::~MergeActor()
{
    // Going through getHost keeps a host that the manager no longer knows from being destroyed a
    // second time.
    if (ActorObject* host = getHost())
        ActorManager::Instance()->DestroyActor(host);
    m_pHost = nullptr;
    m_members.clear();
    // Ownership passes to destroyRender; the maps are left with null pointers, which the clears
    // below drop.
    for (auto& [name, render] : m_skinRenders)
        MergeActorRenderDestroyEvent::destroyRender(render.release());
    for (auto& [name, render] : m_staticMeshRenders)
        MergeActorRenderDestroyEvent::destroyRender(render.release());
    m_skinRenders.clear();
    m_staticMeshRenders.clear();
}

ActorObject* MergeActor::getHost()
{
    // The host can be deleted elsewhere, so its pointer is tested at each use. The flag stays set
    // afterwards, which tells a host that was lost from one that was never created.
    if (m_pHost != nullptr && !ActorManager::ValidActorOfInstance(m_pHost))
    {
        m_pHost = nullptr;
        m_bHostLost = true;
    }
    return m_pHost;
}

bool MergeActor::hasLostHost()
{
    // Called for its side effect: a loss is noticed only inside getHost, so the flag alone could
    // be out of date.
    getHost();
    return m_bHostLost;
}

void MergeActor::playSkillOnHost()
{
    if (ActorObject* host = getHost())
    {
        SkillPlayInfo info;
        info.SkillName = m_strSkillName;
        host->PlaySkill(info);
    }
}

bool MergeActor::AddMember(const String& skillName, ActorObject* actor)
{
    // With a maximum of 2, the third actor is refused, as is one playing another skill.
    if (skillName != m_strSkillName || std::int32_t(m_members.size()) >= m_nMaxMembers)
        return false;
    m_members.push_back(actor);
    return true;
}

void MergeActor::RemoveMember(ActorObject* actor)
{
    const auto found = std::find(m_members.begin(), m_members.end(), actor);
    if (found != m_members.end())
        m_members.erase(found);
    // The host is told to play the skill again even when the actor was not in the list.
    playSkillOnHost();
}

void MergeActor::CreateRenders()
{
    ActorObject* host = getHost();
    // An unprepared host is no failure: Update calls this again each frame until the host is
    // ready.
    if (host == nullptr || !host->IsPrepared())
        return;
    for (const auto& [master, part] : host->m_bodyParts)
    {
        if (part == nullptr)
            continue;
        for (const ActorObject::Static_Mesh& staticMesh : part->staticMeshes)
        {
            // Renders are keyed by mesh name, so a mesh used by two parts gets one render, and the
            // repeated calls from Update add only meshes not seen before.
            if (staticMesh.mesh == nullptr || staticMesh.entity == nullptr ||
                m_staticMeshRenders.count(staticMesh.mesh->getName()) != 0)
                continue;
            auto render = std::make_unique<MergeActorStaticMeshRender>(staticMesh.mesh, staticMesh.entity, m_nMaxMembers);
            // The reference is taken before the move empties the pointer; the object itself stays
            // where it is on the heap.
            MergeActorStaticMeshRender& made = *render;
            m_staticMeshRenders.emplace(staticMesh.mesh->getName(), std::move(render));
            made.prepare();
        }
        for (const ActorObject::Skin_Mesh& skin : part->skins)
        {
            if (skin.mesh == nullptr || skin.entity == nullptr || m_skinRenders.count(skin.mesh->getName()) != 0)
                continue;
            auto render = std::make_unique<MergeActorSkinRender>(skin.mesh, skin.entity, m_nMaxMembers);
            // The skeleton is set before prepare is called on the render below.
            render->setSkeleton(host->GetSkeleton());
            MergeActorSkinRender& made = *render;
            m_skinRenders.emplace(skin.mesh->getName(), std::move(render));
            made.prepare();
        }
    }
}

void MergeActor::Update(std::uint32_t elapsedMs)
{
    if (m_members.empty())
        return;
    CreateRenders();
    ActorObject* host = getHost();
    if (host == nullptr)
        return;
    host->ResetFrameFlags();
    // The host goes first, so that the members receive a blender already advanced to this frame.
    host->Update(elapsedMs);
    for (ActorObject* member : m_members)
        member->MergeUpdate(elapsedMs, host->GetAnimBlender());
}

std::vector<ActorObject*> MergeActor::visibleMembers() const
{
    std::vector<ActorObject*> visible;
    // A member still loading keeps its place in the group but adds no instance.
    for (ActorObject* member : m_members)
        if (member->IsPrepared() && member->m_bVisibleThisFrame)
            visible.push_back(member);
    return visible;
}

void MergeActor::PrepareRender()
{
    if (m_members.empty())
        return;
    ActorObject* host = getHost();
    if (host != nullptr)
        host->m_renderLists.clearMeshes();
    // Unprepared renders are reset too; without this, the matrices of the last frame would still
    // be counted beside the new ones.
    for (auto& [name, render] : m_staticMeshRenders)
        render->resetFrame();
    for (auto& [name, render] : m_skinRenders)
        render->resetFrame();
    const std::vector<ActorObject*> visible = visibleMembers();
    for (auto& [name, render] : m_staticMeshRenders)
    {
        if (!render->isPrepared())
            continue;
        // A member not wearing this mesh adds nothing: of three visible members with one lacking
        // it, two instances are drawn. Each member adds at most one matrix, so the count stays
        // within the capacity given at creation.
        for (ActorObject* member : visible)
            if (SceneNode* node = member->FindStaticMeshNodeByMesh(name))
                render->appendInstanceMatrix(node->getWorldMatrix());
        if (render->getInstanceCount() == 0)
            continue;
        render->bindFrameBuffers();
        render->submit();
    }
    for (auto& [name, render] : m_skinRenders)
    {
        // One set of bones serves all instances of a mesh, so the members share the host's pose
        // and differ here only in their world matrices.
        if (host != nullptr && host->IsPrepared())
            if (SkinedEntity* source = host->FindSkinEntityByMesh(name))
                render->setBoneMatrices(source->getBoneRows(), source->getBoneCount());
        if (!render->isPrepared())
            continue;
        for (ActorObject* member : visible)
            if (SceneNode* node = member->FindSkinNodeByMesh(name))
                render->appendInstanceMatrix(node->getWorldMatrix());
        // No visible member wears this mesh, so neither buffers nor a submission are needed.
        if (render->getInstanceCount() == 0)
            continue;
        render->bindFrameBuffers();
        render->submit();
    }
}
}
