#pragma once

#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/SkillAnimSystem.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/cameraanim/CameraAnimationActors.h"
#include "engine/math/Box.h"
#include "engine/memory/LazyDeque.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class ActorObject;
class AnimState;
class CameraAnimation;
class EffectSystem;
class SceneNode;

// Plays the skills of one actor: every event record of a skill becomes a pending element with a
// delay; due elements fire, the rest wait in a queue that each update walks.
class SkillSystem
{
public:
    struct ElementInfo
    {
        // 0..12, in the order of the template's event lists (see fire()).
        std::int32_t kind = 0;
        // Milliseconds left before it fires.
        std::int32_t delay = 0;
        // The template's record of that kind; borrowed.
        const void* record = nullptr;
    };

    // A running skill effect.
    struct ActorEffect
    {
        // Fading out, to go once faded.
        bool m_bStopping = false;
        // -1 for endless.
        std::int32_t m_nTimesLeft = -1;
        float m_fFade = 1.0f;
        // Seconds played in the current cycle.
        float m_fElapsed = 0.0f;
        // The skill speed when the effect started.
        float m_fSpeed = 1.0f;
        // Owned; null once destroyed.
        EffectSystem* m_pEffect = nullptr;
        // The effect's own node, a child of m_pParentNode.
        SceneNode* m_pNode = nullptr;
        SceneNode* m_pParentNode = nullptr;
        // A play-time limit, in seconds.
        bool m_bLimited = false;
        float m_fLimitLeft = 1.0f;
        const ActorTemplateData::ActorEffect* m_pRecord = nullptr;
        // m_pParentNode is a world node made for an effect that does not follow the actor.
        bool m_bOwnsParentNode = false;
    };

    // A looping sound that an event started.
    struct SoundEvent
    {
        std::uint32_t soundId = 0;
        const ActorTemplateData::Sound* record = nullptr;
    };

    // A repeating attack: the callbacks after the first.
    struct AttEvent
    {
        // -1 for endless.
        std::int32_t repeatsLeft = 0;
        // Seconds.
        float timeLeft = 0.0f;
        const ActorTemplateData::AttackEvent* record = nullptr;
    };

    // What a camera animation bound to the actor reads of it; its pause holds the skill.
    class CameraFocus final : public CameraFocusActor
    {
    public:
        explicit CameraFocus(SkillSystem& system) : m_system(system) {}
        Vector3 getPosition() const override;
        Quaternion getOrientation() const override;
        void setCameraAnimationPause(bool paused) override;

    private:
        SkillSystem& m_system;
    };

    SkillSystem();
    ~SkillSystem();
    SkillSystem(const SkillSystem&) = delete;
    SkillSystem& operator=(const SkillSystem&) = delete;

    void Init(ActorTemplateData* data, ActorObject* actor);
    // The skill's length in ms; -1 for a skill the template lacks.
    std::int32_t PlaySkill(const SkillPlayInfo& info);
    void PlayUpperAnim(const UpperAnimPlayInfo& info);
    void Update(std::int32_t elapsed);
    void StopSkill(bool resetActor);
    void StopUpperAnim();
    void Reset();
    bool HasSkill(const String& name) const;
    void PlayAnimation(const String& name, std::int32_t loops);
    // Shows or hides every running skill effect, its node too; nothing pauses.
    void SetEffectsVisible(bool visible);
    void SetElementsVisible(bool visible) { SetEffectsVisible(visible); }
    // -1 around an editor's seek makes stopping effects go at the next update.
    void SetEffectFade(float fade);
    // The union of the running effects' world boxes; false, and the box empty, while none has one.
    bool GetEffectsBoundingBox(Box& box) const;
    // Brings every running effect's placement up to date with its node; before rendering.
    void RefreshEffects();
    // The skill's speed and that of every running effect.
    void SetTimeScale(float scale);
    const std::vector<ActorEffect>& GetEffects() const { return m_effects; }
    std::vector<AnimState*> GetAnimStates() const { return m_skillAnimSystem.GetAnimStates(); }
    AnimState* GetMainAnimState() const { return m_skillAnimSystem.GetMainAnimState(); }
    AnimState* GetCurrentAnimState() const { return GetMainAnimState(); }

    bool IsInitialised() const { return m_bInited; }
    void SetMainActor(bool mainActor) { m_bMainActor = mainActor; }
    bool IsMainActor() const { return m_bMainActor; }
    const String& GetSkillName() const { return m_skillName; }
    bool IsPlaying() const { return !m_skillName.empty(); }
    std::int32_t GetLastLength() const { return m_nLastLength; }
    std::int32_t GetElapsed() const { return m_nElapsed; }
    std::int32_t GetLoopLength() const { return m_nLoopLength; }
    float GetSpeed() const { return m_fSpeed; }
    std::size_t GetPendingCount() const { return m_elements.size(); }
    std::size_t GetLoopingSoundCount() const { return m_sounds.size(); }
    std::size_t GetRepeatingAttackCount() const { return m_attEvents.size(); }
    bool IsFrozen() const { return m_bFrozen; }
    bool IsDarkActive() const { return m_bDarkActive; }
    // Written by a camera animation bound to the actor.
    void SetCameraPause(bool pause) { m_bCameraPause = pause; }
    bool IsCameraPaused() const { return m_bCameraPause; }
    const CameraAnimation* GetCameraAnim() const { return m_pCameraAnim; }
    const CameraAnimation* GetNextCameraAnim() const { return m_pNextCameraAnim; }
    const CameraAnimation* GetUpperCameraAnim() const { return m_pUpperCameraAnim.get(); }
    const CameraAnimation* GetNextUpperCameraAnim() const { return m_pNextUpperCameraAnim.get(); }
    std::size_t GetCameraAnimCount() const { return m_cameraAnims.size(); }

    // What the actor's own tests watch: the last request and the updates so far.
    const SkillPlayInfo& GetLastPlay() const { return m_lastPlay; }
    std::int32_t GetPlayCount() const { return m_nPlayCount; }
    std::int32_t GetUpperPlayCount() const { return m_nUpperPlayCount; }
    std::int32_t GetLastUpdateMs() const { return m_nLastUpdateMs; }
    std::int64_t GetTotalUpdateMs() const { return m_nTotalUpdateMs; }

private:
    using Skill = ActorTemplateData::Skill;

    void clear(bool fire);
    // length grows with the skill's camera animations.
    void appendElements(const Skill& skill, const SkillPlayInfo& info, std::int32_t& length);
    // Milliseconds: the end of a length after a begin time, held inside the int range, as are
    // all the times a play queues.
    static std::int32_t endAfter(std::int32_t beginMs, float lengthMs);
    // Fires one element; startOffset is handed to animations.
    void fire(const ElementInfo& element, std::int32_t startOffset);
    // Fires the due elements; elapsed counts down the others. False when a skill played from the
    // skill-break callback ended the walk of the update.
    bool walk(std::int32_t elapsed, std::int32_t startOffset, bool fromUpdate);
    // What a fired element leaves of the walk.
    enum class WalkStep
    {
        Go,
        EndPass,
        EndUpdate,
    };
    // Kinds whose firing may call out to code that plays a skill.
    static bool mayChangeQueue(std::int32_t kind);
    WalkStep afterFire(const ElementInfo& element, bool fromUpdate);
    // Fires the element, then takes the left unvisited ones from the front, putting back those
    // not due; the result is walk's.
    bool walkFromFront(ElementInfo element, std::size_t left, std::int32_t elapsed, std::int32_t startOffset,
                       bool fromUpdate);
    void fireAttack(const ActorTemplateData::AttackEvent& attack);
    void fireSound(const ActorTemplateData::Sound& sound);
    void fireSlowDown(const ActorTemplateData::SlowDown& slowDown);
    void fireCameraShake(const ActorTemplateData::CameraShake& shake);
    void fireSkillBreak(const ActorTemplateData::SkillBreak& skillBreak);
    // Fires repeating attack i, counts it down and removes it when done; the next index.
    std::size_t repeatAttack(std::size_t i);
    void updateRepeatingAttacks(std::int32_t elapsed);
    void countElapsed(std::int32_t elapsed);
    // Loads every camera animation of the skill and queues those found.
    void appendCameraAnimations(const Skill& skill, const SkillPlayInfo& info, std::int32_t& length);
    void fireCameraAnimation(const String& name);
    void updateCameraAnimations(std::int32_t elapsed);
    void playUpperCameraAnimations(const Skill& skill);
    void releaseCameraAnimations();
    void releaseUpperCameraAnimations();
    void addEffect(const ActorTemplateData::ActorEffect& record);
    // Advances, cycles, fades and removes the running effects.
    void updateEffects(std::int32_t elapsed);
    // Returns true when the entry is to be removed.
    bool updateEffect(ActorEffect& effect, std::int32_t elapsed);
    // Marks the running effects stopping; with all false the persistent ones go on.
    void stopEffects(bool all);
    // Destroys every running effect and its node.
    void releaseEffects();
    void queueUpperEffects(const Skill& skill, const UpperAnimPlayInfo& info);

    bool m_bMainActor = false;
    std::int32_t m_nAttackTotal = 0;
    std::int32_t m_nAttackIndex = 1;
    std::int32_t m_nPassValue1 = -1;
    std::int32_t m_nPassValue2 = -1;
    std::int32_t m_nLastLength = 0;
    std::int32_t m_nElapsed = 0;
    ActorTemplateData* m_pTemplateData = nullptr;
    ActorObject* m_pActor = nullptr;
    CameraAnimation* m_pCameraAnim = nullptr;
    CameraAnimation* m_pNextCameraAnim = nullptr;
    std::unique_ptr<CameraAnimation> m_pUpperCameraAnim;
    std::unique_ptr<CameraAnimation> m_pNextUpperCameraAnim;
    bool m_bDarkActive = false;
    float m_fDarkTime = 0.0f;
    const ActorTemplateData::ChangeDark* m_pDarkRecord = nullptr;
    bool m_bBreakCallBlack = false;
    bool m_bRestarting = false;
    bool m_bFrozen = false;
    bool m_bCameraPause = false;
    bool m_bHidden = false;
    bool m_bScaleSaved = false;
    float m_fSavedScale = 1.0f;
    std::int32_t m_nLoopLength = -1000;
    float m_fSpeed = 1.0f;
    SkillAnimSystem m_skillAnimSystem;
    LazyDeque<ElementInfo> m_elements;
    std::vector<ActorEffect> m_effects;
    std::vector<SoundEvent> m_sounds;
    std::vector<AttEvent> m_attEvents;
    String m_skillName;
    std::map<String, std::unique_ptr<CameraAnimation>> m_cameraAnims;
    bool m_bInited = false;
    CameraFocus m_cameraFocus{*this};
    // Counts the clears, so that a walk knows when a callback replaced the queue under it.
    std::uint32_t m_nClears = 0;

    SkillPlayInfo m_lastPlay;
    std::int32_t m_nPlayCount = 0;
    std::int32_t m_nUpperPlayCount = 0;
    std::int32_t m_nLastUpdateMs = -1;
    std::int64_t m_nTotalUpdateMs = 0;
};
}
