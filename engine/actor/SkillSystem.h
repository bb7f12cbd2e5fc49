#pragma once

#include "engine/math/Box.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class ActorObject;
class ActorTemplateData;

// One request to play a skill.
struct SkillPlayInfo
{
    String skillName;
    String cameraObjectName;
    float speed = 1.0f;
    // Milliseconds into the skill at which it starts.
    std::int32_t startOffset = 0;
    bool keepPreviousEvents = false;
    bool playOnChildren = false;
    bool playSound = false;
    // Handed through to the skill's events untouched.
    std::int32_t passThrough1 = 0;
    std::int32_t passThrough2 = 0;
};

// The skill player of one actor. For now a shell that knows its template and remembers the last
// play and stop; the timed events come with the skill system proper.
class SkillSystem
{
public:
    void Init(ActorTemplateData* data, ActorObject* actor);
    void Reset();
    // -1 for a skill the template lacks; 0 otherwise.
    std::int32_t PlaySkill(const SkillPlayInfo& info);
    void PlayUpperAnim(const SkillPlayInfo& info);
    void Update(std::int32_t elapsed);
    void StopSkill(bool recurse, std::uint8_t mode);
    bool HasSkill(const String& name) const;
    // The box of the skill's running effects; false while none runs, as the shell starts none.
    bool GetEffectsBoundingBox(Box& /*box*/) const { return false; }

    bool IsInitialised() const { return m_pTemplate != nullptr; }
    void SetMainActor(bool mainActor) { m_bMainActor = mainActor; }
    bool IsMainActor() const { return m_bMainActor; }
    bool IsPlaying() const { return m_bPlaying; }
    const SkillPlayInfo& GetLastPlay() const { return m_lastPlay; }
    std::int32_t GetPlayCount() const { return m_nPlayCount; }
    std::int32_t GetUpperPlayCount() const { return m_nUpperPlayCount; }
    // The milliseconds of the last update and of all updates so far.
    std::int32_t GetLastUpdateMs() const { return m_nLastUpdateMs; }
    std::int64_t GetTotalUpdateMs() const { return m_nTotalUpdateMs; }

private:
    ActorTemplateData* m_pTemplate = nullptr;
    ActorObject* m_pActor = nullptr;
    SkillPlayInfo m_lastPlay;
    std::int32_t m_nPlayCount = 0;
    std::int32_t m_nUpperPlayCount = 0;
    std::int32_t m_nLastUpdateMs = -1;
    std::int64_t m_nTotalUpdateMs = 0;
    bool m_bMainActor = false;
    bool m_bPlaying = false;
};
}
