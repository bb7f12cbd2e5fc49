#pragma once

#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/SkillAnimSystem.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/cameraanim/CameraAnimationActors.h"
#include "engine/math/Box.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

namespace ZEPH
{
class ActorObject;
class AnimState;
class CameraAnimation;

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
    // The box of the skill's running effects; false while none runs.
    bool GetEffectsBoundingBox(Box& /*box*/) const { return false; }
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
    // Fires one element; startOffset is handed to animations.
    void fire(const ElementInfo& element, std::int32_t startOffset);
    // Fires the due elements; elapsed counts down the others. False when a skill played from the
    // skill-break callback ended the walk of the update.
    bool walk(std::int32_t elapsed, std::int32_t startOffset, bool fromUpdate);
    void fireAttack(const ActorTemplateData::AttackEvent& attack);
    void fireSound(const ActorTemplateData::Sound& sound);
    void fireSlowDown(const ActorTemplateData::SlowDown& slowDown);
    void fireCameraShake(const ActorTemplateData::CameraShake& shake);
    void fireSkillBreak(const ActorTemplateData::SkillBreak& skillBreak);
    // Fires repeating attack i, counts it down and removes it when done; the next index.
    std::size_t repeatAttack(std::size_t i);
    void updateRepeatingAttacks(std::int32_t elapsed);
    // Loads every camera animation of the skill and queues those found.
    void appendCameraAnimations(const Skill& skill, const SkillPlayInfo& info, std::int32_t& length);
    void fireCameraAnimation(const String& name);
    void updateCameraAnimations(std::int32_t elapsed);
    void playUpperCameraAnimations(const Skill& skill);
    void releaseCameraAnimations();
    void releaseUpperCameraAnimations();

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
    std::deque<ElementInfo> m_elements;
    std::vector<SoundEvent> m_sounds;
    std::vector<AttEvent> m_attEvents;
    String m_skillName;
    std::map<String, std::unique_ptr<CameraAnimation>> m_cameraAnims;
    bool m_bInited = false;
    CameraFocus m_cameraFocus{*this};

    SkillPlayInfo m_lastPlay;
    std::int32_t m_nPlayCount = 0;
    std::int32_t m_nUpperPlayCount = 0;
    std::int32_t m_nLastUpdateMs = -1;
    std::int64_t m_nTotalUpdateMs = 0;
};
}
