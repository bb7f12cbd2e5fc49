#pragma once

#include <cstdint>

namespace ZEPH
{
class ActorObject;
struct SkillPlayInfo;

// The actors merged into one draw, driven once a frame by the actor manager. Holds no merged
// actor until actor merging comes, so every pass does nothing.
class MergeActorRegistry
{
public:
    void PreUpdate() {}
    void Update(std::uint32_t /*elapsedMs*/) {}
    void Render() {}
    void RemoveMember(ActorObject* /*actor*/) {}
    // Before the member plays the skill itself.
    void PlaySkillOnMember(const SkillPlayInfo& /*info*/, ActorObject* /*actor*/) {}
};
}
