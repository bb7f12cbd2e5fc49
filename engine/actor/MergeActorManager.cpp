/*
 * Sorts actors that ask to be merged into shared merge actors and looks after those through each
 * frame. A request puts an actor in m_waiting; ProcessPending moves it into a merge actor and
 * stores that one's id on the actor, which is how later calls find it again. m_byId owns the merge
 * actors, while m_byTemplate lists the same objects by template to speed up joining, so both must
 * change together. UpdateAll first puts members of lost hosts back in the queue and trims spares,
 * then updates the rest.
 */
#include "engine/actor/MergeActorManager.h"

#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/MergeActor.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// The template's file: what the host is made from, and the key alike actors share.
String templateNameOf(const ActorObject& actor)
{
    const ActorTemplateData* data = actor.GetTemplateData();
    return data != nullptr ? data->GetFileName() : String();
}
}

MergeActorManager::MergeActorManager() = default;

MergeActorManager::~MergeActorManager()
{
    // Destroys the merge actors; the pointers in m_byTemplate dangle from here until the next line
    // drops them.
    m_byId.clear();
    m_byTemplate.clear();
    m_waiting.clear();
}

void MergeActorManager::RequestMerge(const String& skillName, ActorObject* actor)
{
    if (actor == nullptr)
        return;
    // Must come before the id is reset, since the id is the only way from the actor to its merge
    // actor.
    if (MergeActor* current = FindMergeActor(actor->GetMergeIndex()))
        current->RemoveMember(actor);
    actor->SetMergeId(-1);
    for (auto& [waiting, skill] : m_waiting)
        if (waiting == actor)
        {
            // An actor waits at most once: asking again changes the skill and keeps its place in
            // the queue.
            skill = skillName;
            return;
        }
    m_waiting.emplace_back(actor, skillName);
}

void MergeActorManager::CancelMerge(ActorObject* actor)
{
    if (actor == nullptr)
        return;
    eraseRequest(actor);
    if (MergeActor* current = FindMergeActor(actor->GetMergeIndex()))
        current->RemoveMember(actor);
}

bool MergeActorManager::eraseRequest(const ActorObject* actor)
{
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [actor](const auto& entry) { return entry.first == actor; });
    if (found == m_waiting.end())
        return false;
    m_waiting.erase(found);
    return true;
}

// The result points into m_waiting, so it holds only until that list next changes.
const String* MergeActorManager::findWaitingSkill(const ActorObject* actor) const
{
    for (const auto& [waiting, skill] : m_waiting)
        if (waiting == actor)
            return &skill;
    return nullptr;
}

MergeActor* MergeActorManager::NewMergeActor(const String& templateName, const String& skillName)
{
    auto made = std::make_unique<MergeActor>(templateName, skillName, MergeActor::MaxMembers);
    MergeActor* mergeActor = made.get();
    // The id must be new to the map, because emplace does not replace an entry. The raw pointer
    // was taken earlier, as the move empties made.
    m_byId.emplace(mergeActor->getId(), std::move(made));
    m_byTemplate[templateName].push_back(mergeActor);
    return mergeActor;
}

void MergeActorManager::place(ActorObject* actor, MergeActor& mergeActor)
{
    // Dropping the request and storing the id together keeps an actor from being both waiting and
    // placed.
    eraseRequest(actor);
    actor->SetMergeId(std::int32_t(mergeActor.getId()));
}

void MergeActorManager::ProcessPending()
{
    std::map<String, std::vector<ActorObject*>> groups;
    // Works on a copy, because place erases from m_waiting during the loop.
    const std::vector<std::pair<ActorObject*, String>> waiting = m_waiting;
    for (const auto& [actor, skill] : waiting)
    {
        const String templateName = templateNameOf(*actor);
        MergeActor* joined = nullptr;
        if (const auto found = m_byTemplate.find(templateName); found != m_byTemplate.end())
            for (MergeActor* mergeActor : found->second)
                if (mergeActor->AddMember(skill, actor))
                {
                    joined = mergeActor;
                    break;
                }
        if (joined != nullptr)
            place(actor, *joined);
        else
            groups[templateName + GroupSeparator + skill].push_back(actor);
    }
    for (const auto& [key, actors] : groups)
    {
        // A lone actor stays in m_waiting and is tried again on the next call.
        if (actors.size() < 2)
            continue;
        const std::size_t at = key.find(GroupSeparator);
        const String templateName = key.substr(0, at);
        // Skips the two characters of GroupSeparator: "hero#*run" splits at 4 into "hero" and
        // "run". The first separator counts, so a template name must not contain one.
        const String skill = key.substr(at + 2);
        MergeActor* mergeActor = NewMergeActor(templateName, skill);
        for (ActorObject* actor : actors)
        {
            // A full merge actor refuses, and the group goes on in a new one: 45 actors become 20,
            // 20 and 5.
            if (!mergeActor->AddMember(skill, actor))
            {
                mergeActor = NewMergeActor(templateName, skill);
                mergeActor->AddMember(skill, actor);
            }
            place(actor, *mergeActor);
        }
    }
}

void MergeActorManager::releaseEmpty()
{
    std::map<String, std::int32_t> empties;
    for (auto it = m_byId.begin(); it != m_byId.end();)
    {
        MergeActor& mergeActor = *it->second;
        // The count rises only for empty merge actors, as the first test cuts the second short. Of
        // three empties of one template, the two with the lowest ids stay.
        if (!mergeActor.getMembers().empty() || ++empties[mergeActor.getTemplateName()] <= SparesPerTemplate)
        {
            ++it;
            continue;
        }
        // The iterator steps on before the erase, which invalidates only the erased position.
        destroyMergeActor(it++);
    }
}

void MergeActorManager::destroyMergeActor(std::map<std::uint32_t, std::unique_ptr<MergeActor>>::iterator at)
{
    MergeActor* mergeActor = at->second.get();
    // Unlisted before the erase below, which destroys the object and the template name read from
    // it.
    std::vector<MergeActor*>& ofTemplate = m_byTemplate[mergeActor->getTemplateName()];
    if (const auto found = std::find(ofTemplate.begin(), ofTemplate.end(), mergeActor); found != ofTemplate.end())
        ofTemplate.erase(found);
    m_byId.erase(at);
}

void MergeActorManager::rescueMembersOfLostHosts()
{
    for (auto it = m_byId.begin(); it != m_byId.end();)
    {
        MergeActor& mergeActor = *it->second;
        if (!mergeActor.hasLostHost())
        {
            ++it;
            continue;
        }
        for (ActorObject* member : mergeActor.getMembers())
        {
            // RemoveMember is not used, as it would change the list being walked. No duplicate
            // check is needed, because place already erased the member's request.
            member->SetMergeId(-1);
            m_waiting.emplace_back(member, mergeActor.getSkillName());
        }
        destroyMergeActor(it++);
    }
}

void MergeActorManager::UpdateAll(std::uint32_t elapsedMs)
{
    // Goes first so that merge actors without a host neither count as spares nor get updated.
    rescueMembersOfLostHosts();
    releaseEmpty();
    for (auto& [id, mergeActor] : m_byId)
        mergeActor->Update(elapsedMs);
}

void MergeActorManager::PrepareRenderAll()
{
    for (auto& [id, mergeActor] : m_byId)
        mergeActor->PrepareRender();
}

MergeActor* MergeActorManager::FindMergeActor(std::int32_t id) const
{
    // Tested before the cast, which would turn the -1 of an unmerged actor into 4294967295.
    if (id < 0)
        return nullptr;
    const auto found = m_byId.find(std::uint32_t(id));
    return found != m_byId.end() ? found->second.get() : nullptr;
}

bool MergeActorManager::getMemberCount(std::int32_t id, std::int32_t& count) const
{
    const MergeActor* mergeActor = FindMergeActor(id);
    if (mergeActor == nullptr)
        return false;
    count = std::int32_t(mergeActor->getMembers().size());
    return true;
}
}
