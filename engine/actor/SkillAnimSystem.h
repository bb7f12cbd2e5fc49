#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class ActorObject;
class AnimBlender;
class AnimState;
class Skeleton;

namespace ActorTemplateRecords
{
struct ActorScaleChange;
}

// The actor's skill-animation player: owns one animation state per animation name and puts the
// playing one on the actor's blender. This minimal player drives the main channel only.
class SkillAnimSystem
{
public:
    SkillAnimSystem();
    ~SkillAnimSystem();

    void Bind(Skeleton* skeleton, AnimBlender* blender);
    // Plays the named animation from startMs, endlessly when loops is below 1. False when no
    // animation of that name is loaded.
    bool AddAnimation(const String& name, std::int32_t loops, std::int32_t fadeMs, float speed,
                      const String& skillName, ActorObject* actor,
                      const ActorTemplateRecords::ActorScaleChange* scaleChange, std::int32_t startMs);
    void AddUpperAnimation(const String& name, std::int32_t loops, float speed, std::int32_t startMs,
                           std::vector<std::int32_t> blendBones);
    void Update(std::int32_t elapsed);
    // Ends the animations and keeps the states.
    void Stop();
    // Stops, frees the states and lets go of the blender.
    void Reset();
    void ClearUpper();

    std::vector<AnimState*> GetAnimStates() const;
    AnimState* GetMainAnimState() const { return m_pMainState; }

private:
    AnimState* stateOf(const String& name);

    Skeleton* m_pSkeleton = nullptr;
    AnimBlender* m_pBlender = nullptr;
    std::map<String, std::unique_ptr<AnimState>> m_states;
    AnimState* m_pMainState = nullptr;
};
}
