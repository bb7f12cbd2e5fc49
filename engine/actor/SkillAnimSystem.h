#pragma once

#include "engine/animation/AnimState.h"
#include "engine/math/Math.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ZEPH
{
class AnimBlender;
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
class alignas(64) SkillAnimSystem : public ResourceDownload
{
public:
    using ScaleRange = ActorTemplateRecords::ActorScaleChange;

    // The animation playing on the main channel. What every update reads comes last, in 32
    // bytes on a 32-byte boundary: the system places it at the start of a cache line with the
    // first state right after it, so that a frame over many actors touches one line of each.
    struct PlayRecord
    {
        // -1 plays for ever.
        std::int32_t loopsLeft = -1;
        std::int32_t fadeTime = 0;
        // Scale change per millisecond.
        float scaleRate = 0.0f;
        const ScaleRange* scaleRange = nullptr;
        String animName;
        String skillName;
        alignas(32) bool finished = true;
        std::uint32_t time = 0;
        std::uint32_t length = 0;
        float speed = 1.0f;
        AnimState* state = nullptr;
        SkillAnimActor* actor = nullptr;
    };

    // An animation waiting for its download.
    struct PendingRequest
    {
        // Engine timer milliseconds; 0 for none.
        std::uint32_t requestTime = 0;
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
    void Update(std::int32_t elapsedMs)
    {
        // A record is finished from construction and from every stop until a play gives it a
        // state. The play of most records (no actor, a length) stays inline in the frame's loop.
        if (m_current.finished)
            return;
        if (m_current.actor != nullptr || m_current.length == 0)
            return updateWithActorOrStill(elapsedMs);
        m_current.time += static_cast<std::uint32_t>(scaledStep(elapsedMs, m_current.speed));
        if (m_current.time > m_current.length)
            endLoop();
        m_current.state->setTimePosition(m_current.time);
    }
    // Rewinds the playing state, shows nothing and forgets the play and the pending request.
    void Stop();
    // Stops, then frees the states and lets go of the blender and the skeleton.
    void Reset();
    void StopUpperAnimation();
    // Replays the pending request, whatever the outcome: a failed download is asked for again.
    void onDownloaded(bool ok) override;

    const PlayRecord& GetPlayRecord() const { return m_current; }
    // Null while nothing waits.
    const PendingRequest* GetPendingRequest() const { return m_pPending.get(); }
    const std::vector<AnimState*>& GetAnimStates() const { return m_states; }
    AnimState* GetMainAnimState() const { return m_current.state; }

private:
    AnimState* stateOf(Animation* animation, const String& animName);
    void freeStates();
    void reportMissing(const String& animName, const String& skillName) const;
    // elapsed x speed as a float, truncated to whole milliseconds; a step that is not a number
    // counts as none and one beyond the int range is held at its ends instead of converting out
    // of it.
    static std::int32_t scaledStep(std::int32_t elapsedMs, float speed)
    {
        return Math::TruncToInt(float(elapsedMs) * speed);
    }
    // The steps of Update.
    void updateWithActorOrStill(std::int32_t elapsedMs);
    void advanceWithActor(std::uint32_t step);
    void applyFrameWindow();
    // The time passed the length: wraps, or counts the loop and finishes on the last.
    void endLoop();
    void holdStill();
    void applyScale() const;
    // A counted loop ended.
    void notifyLoop() const;

    Skeleton* m_pSkeleton = nullptr;
    AnimBlender* m_pBlender = nullptr;
    // Made only while an animation waits: most actors never wait, and a frame walks them all.
    std::unique_ptr<PendingRequest> m_pPending;
    // One per animation name used so far; all but the first are owned here by pointer.
    std::vector<AnimState*> m_states;
    // The members above bring the record's hot end to the start of a cache line (the system is
    // line-aligned), and the first state, what most actors ever play, follows it there: its table
    // pointer, animation and time share that line, so an update touches one line of the system.
    PlayRecord m_current;
    std::optional<AnimState> m_firstState;
};
}
