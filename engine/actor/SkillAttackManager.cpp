/*
 * Keeps one record per attack name, defined directly or loaded on first use, and hands out copies
 * the caller owns.
 */
#include "engine/actor/SkillAttackManager.h"

namespace ZEPH
{
void SkillAttackManager::defineSkillAttack(const String& name, const SkillAttack& record)
{
    auto copy = std::make_unique<SkillAttack>();
    copy->copyFrom(record);
    m_templates[name] = std::move(copy);
}

SkillAttack* SkillAttackManager::createSkillAttack(const String& name)
{
    auto attack = std::make_unique<SkillAttack>();
    // An empty name gives an attack without sections, not null.
    if (name.empty())
        return attack.release();
    auto found = m_templates.find(name);
    if (found == m_templates.end())
    {
        auto loaded = std::make_unique<SkillAttack>();
        // A failed load stores nothing, so the next request reads the file again.
        if (!loaded->loadSkillAttack(name))
            return nullptr;
        found = m_templates.emplace(name, std::move(loaded)).first;
    }
    attack->copyFrom(*found->second);
    return attack.release();
}
}
