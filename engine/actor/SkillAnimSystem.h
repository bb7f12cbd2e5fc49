#pragma once

#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class AnimBlender;
class AnimState;
class Animation;
class Skeleton;
class SkillAnimActor;

namespace ActorTemplateRecords
{
struct ActorScaleChange;
}

// Plays the whole-body animation of a skill on one actor with its own clock: it counts loops,
// plays backwards when the actor asks, keeps a skill inside the actor's frame window, drives the
// actor's scale along a scale range and tells the game when a loop ends. The blender only shows
// the states: they stay disabled, so its frame move never advances them a second time. An
// animation whose file is still missing is downloaded and started once it arrives, as far into
// it as the time waited. Main thread only.
class SkillAnimSystem : public ResourceDownload
{
public:
    using ScaleRange = ActorTemplateRecords::ActorScaleChange;

    // The animation playing on the main channel.
    struct PlayRecord
    {
        bool finished = true;
        std::uint32_t time = 0;
        std::uint32_t length = 0;
        // -1 plays for ever.
        std::int32_t loopsLeft = -1;
        std::int32_t fadeTime = 0;
        float speed = 1.0f;
        // Scale change per millisecond.
        float scaleRate = 0.0f;
        SkillAnimActor* actor = nullptr;
        AnimState* state = nullptr;
        const ScaleRange* scaleRange = nullptr;
        String animName;
        String skillName;
    };

    // An animation waiting for its download.
    struct PendingRequest
    {
        // Engine timer milliseconds; 0 for none.
        std::uint32_t requestTime = 0;
        // Blank for none.
        String animName;
        std::int32_t loops = -1;
        std::int32_t fadeTime = 0;
        float speed = 1.0f;
        String skillName;
        SkillAnimActor* actor = nullptr;
        const ScaleRange* scaleRange = nullptr;
    };

    SkillAnimSystem() = default;
    // The blender may be gone by now: the actor frees it before its members.
    ~SkillAnimSystem() override;

    void Init(Skeleton* skeleton, AnimBlender* blender);
    // Loops below 1 play for ever; startTime is milliseconds into the animation.
    void AddAnimation(const String& animName, std::int32_t loops, std::int32_t fadeTime, float speed,
                      const String& skillName, SkillAnimActor* actor, const ScaleRange* scaleRange,
                      std::int32_t startTime);
    // bones: the upper body's root bone first; consumed.
    void AddUpperAnimation(const String& animName, bool loop, float value, std::int32_t startTime,
                           std::vector<std::int32_t> bones);
    void Update(std::int32_t elapsedMs);
    // Rewinds the playing state, shows nothing and forgets the play and the pending request.
    void Stop();
    // Stops, then frees the states and lets go of the blender and the skeleton.
    void Reset();
    void StopUpperAnimation();
    // Replays the pending request, whatever the outcome: a failed download is asked for again.
    void onDownloaded(bool ok) override;

    const PlayRecord& GetPlayRecord() const { return m_current; }
    const PendingRequest& GetPendingRequest() const { return m_pending; }
    const std::vector<AnimState*>& GetAnimStates() const { return m_states; }
    AnimState* GetMainAnimState() const { return m_current.state; }

private:
    AnimState* stateOf(Animation* animation, const String& animName);
    void reportMissing(const String& animName, const String& skillName) const;
    // A counted loop ended.
    void notifyLoop() const;
    void applyFrameWindow();

    Skeleton* m_pSkeleton = nullptr;
    AnimBlender* m_pBlender = nullptr;
    PlayRecord m_current;
    PendingRequest m_pending;
    // Owned; one per animation name used so far.
    std::vector<AnimState*> m_states;
};
}
