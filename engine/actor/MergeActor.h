#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class ActorObject;
class MergeActorSkinRender;
class MergeActorStaticMeshRender;

// Up to 20 alike actors, of one template and playing one skill, drawn through one merged render
// per static mesh and skin of a hidden host of that template: the host plays the skill and its pose is every
// member's, each member giving only its nodes' world matrices. The host lives in the actor
// manager's live set; one the manager destroyed on its own is forgotten, never touched.
class MergeActor
{
public:
    static constexpr std::int32_t MaxMembers = 20;

    MergeActor(const String& templateName, const String& skillName, std::int32_t maxMembers);
    // The host destroyed, the renders cut loose from their stream-thread work and deleted.
    ~MergeActor();
    MergeActor(const MergeActor&) = delete;
    MergeActor& operator=(const MergeActor&) = delete;

    // False for another skill or when full.
    bool AddMember(const String& skillName, ActorObject* actor);
    // The first occurrence leaves, then the host plays the skill again.
    void RemoveMember(ActorObject* actor);
    // A render for every static mesh, then every skin, of the loaded host's body parts not yet
    // rendered, prepared on the stream thread or at once without one.
    void CreateRenders();
    void Update(std::uint32_t elapsedMs);
    // The host's own lists emptied; every render takes one instance slot per visible member.
    void PrepareRender();

    std::uint32_t getId() const { return m_nId; }
    const String& getTemplateName() const { return m_strTemplateName; }
    const String& getSkillName() const { return m_strSkillName; }
    std::int32_t getMaxMembers() const { return m_nMaxMembers; }
    const std::vector<ActorObject*>& getMembers() const { return m_members; }
    // Null once the actor manager destroyed the host on its own.
    ActorObject* getHost();
    // It had a host, which the actor manager destroyed on its own: it can draw no more.
    bool hasLostHost();
    const std::map<String, std::unique_ptr<MergeActorSkinRender>>& getSkinRenders() const { return m_skinRenders; }
    const std::map<String, std::unique_ptr<MergeActorStaticMeshRender>>& getStaticMeshRenders() const
    {
        return m_staticMeshRenders;
    }

private:
    void playSkillOnHost();
    // The members that are loaded and visible this frame, in order.
    std::vector<ActorObject*> visibleMembers() const;

    String m_strTemplateName;
    String m_strSkillName;
    std::int32_t m_nMaxMembers;
    ActorObject* m_pHost = nullptr;
    bool m_bHostLost = false;
    std::vector<ActorObject*> m_members;
    std::map<String, std::unique_ptr<MergeActorStaticMeshRender>> m_staticMeshRenders;
    std::map<String, std::unique_ptr<MergeActorSkinRender>> m_skinRenders;
    std::uint32_t m_nId;
};
}
