#pragma once

#include "engine/actor/SkillAttack.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <map>
#include <memory>

namespace ZEPH
{
// The cache of skill attack files: a file is read into a template by the first attack of its
// name and kept until the manager goes; a failed read keeps nothing, so the next attack reads
// again. Made by the actor manager's constructor and destroyed by its Release.
class SkillAttackManager : public Singleton<SkillAttackManager>
{
public:
    // Stands for a file that is never read.
    void defineSkillAttack(const String& name, const SkillAttack& record);
    // A new attack, the caller's until destroySkillAttack: without sections for a blank name, a
    // copy of the name's template, or null when its file cannot be read.
    SkillAttack* createSkillAttack(const String& name);
    // Releases the attack's effects with it; null is ignored.
    void destroySkillAttack(SkillAttack* attack) { delete attack; }
    bool hasTemplate(const String& name) const { return m_templates.count(name) != 0; }

private:
    std::map<String, std::unique_ptr<SkillAttack>> m_templates;
};
}
