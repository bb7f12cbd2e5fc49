#pragma once

#include "engine/actor/ActorQuerySources.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ZEPH
{
class ActorObject;
class MergeActor;

// The merge actors and the actors waiting to join one, driven once a frame by the actor manager:
// waiting actors of one template and skill are grouped into merge actors, emptied merge actors are
// kept as spares (two a template), and every merge actor updates and draws its members.
class MergeActorManager : public MergeActorSource
{
public:
    static constexpr const char* GroupSeparator = "#*";
    static constexpr std::int32_t SparesPerTemplate = 2;

    MergeActorManager();
    // Every merge actor destroyed.
    ~MergeActorManager() override;
    MergeActorManager(const MergeActorManager&) = delete;
    MergeActorManager& operator=(const MergeActorManager&) = delete;

    // Before the actor plays the skill: it leaves its merge actor and waits under the skill.
    void RequestMerge(const String& skillName, ActorObject* actor);
    // The waiting request erased and the merge actor left; the caller resets the merge index.
    void CancelMerge(ActorObject* actor);
    MergeActor* NewMergeActor(const String& templateName, const String& skillName);
    // Once a frame: waiting actors join a merge actor of their template and skill with room, or
    // form new ones in groups of two or more.
    void ProcessPending();
    // Spares past two a template released, then every merge actor updated.
    void UpdateAll(std::uint32_t elapsedMs);
    void PrepareRenderAll();
    MergeActor* FindMergeActor(std::int32_t id) const;
    // The skill an actor waits under; null when it does not wait.
    const String* findWaitingSkill(const ActorObject* actor) const;

    bool getMemberCount(std::int32_t id, std::int32_t& count) const override;
    std::size_t getMergeActorCount() const { return m_byId.size(); }

private:
    bool eraseRequest(const ActorObject* actor);
    void releaseEmpty();
    // Merge actors whose host the actor manager destroyed are destroyed, their members waiting
    // under the skill again, to be drawn on their own until a new merge actor takes them.
    void rescueMembersOfLostHosts();
    void destroyMergeActor(std::map<std::uint32_t, std::unique_ptr<MergeActor>>::iterator at);
    void place(ActorObject* actor, MergeActor& mergeActor);

    std::map<String, std::vector<MergeActor*>> m_byTemplate;
    std::map<std::uint32_t, std::unique_ptr<MergeActor>> m_byId;
    // In the order the actors asked.
    std::vector<std::pair<ActorObject*, String>> m_waiting;
};

// The name the actor's own operations give the manager.
using MergeActorRegistry = MergeActorManager;
}
