#pragma once

#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

namespace ZEPH
{
struct SkillAttack;

// The game's named skill attacks. Empty until the skill attacks come: every name answers none.
// Made by the actor manager's constructor and destroyed by its Release.
class SkillAttackTable : public Singleton<SkillAttackTable>
{
public:
    SkillAttack* CreateSkillAttack(const String& /*name*/) { return nullptr; }
    void FreeSkillAttack(SkillAttack* /*attack*/) {}
};
}
