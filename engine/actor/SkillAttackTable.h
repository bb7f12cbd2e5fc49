#pragma once

#include "engine/actor/SkillAttack.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <map>

namespace ZEPH
{
// The game's named skill attacks: until their files are read, a name answers a copy of the
// record defined for it, or none. Made by the actor manager's constructor and destroyed by its
// Release.
class SkillAttackTable : public Singleton<SkillAttackTable>
{
public:
    void DefineSkillAttack(const String& name, const SkillAttack& record) { m_records[name] = record; }
    // A new attack, the caller's until FreeSkillAttack; null for a name without a record.
    SkillAttack* CreateSkillAttack(const String& name)
    {
        const auto found = m_records.find(name);
        return found != m_records.end() ? new SkillAttack(found->second) : nullptr;
    }
    void FreeSkillAttack(SkillAttack* attack) { delete attack; }

private:
    std::map<String, SkillAttack> m_records;
};
}
