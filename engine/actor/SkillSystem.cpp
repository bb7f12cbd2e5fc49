#include "engine/actor/SkillSystem.h"

#include "engine/actor/ActorTemplateData.h"

namespace ZEPH
{
void SkillSystem::Init(ActorTemplateData* data, ActorObject* actor)
{
    m_pTemplate = data;
    m_pActor = actor;
}

void SkillSystem::Reset()
{
    m_pTemplate = nullptr;
    m_pActor = nullptr;
    m_bPlaying = false;
}

std::int32_t SkillSystem::PlaySkill(const SkillPlayInfo& info)
{
    if (!HasSkill(info.skillName))
        return -1;
    m_lastPlay = info;
    ++m_nPlayCount;
    m_bPlaying = true;
    return 0;
}

void SkillSystem::PlayUpperAnim(const SkillPlayInfo& info)
{
    m_lastPlay = info;
    ++m_nUpperPlayCount;
}

void SkillSystem::Update(std::int32_t elapsed)
{
    m_nLastUpdateMs = elapsed;
    m_nTotalUpdateMs += elapsed;
}

void SkillSystem::StopSkill(bool /*recurse*/, std::uint8_t /*mode*/)
{
    m_bPlaying = false;
}

bool SkillSystem::HasSkill(const String& name) const
{
    return m_pTemplate != nullptr && m_pTemplate->Skills.count(name) != 0;
}
}
