#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// What a hit of a skill attack tells the wound action; the attack itself comes with the skill
// attacks.
struct SkillAttack
{
    bool wantsWoundAction = false;
    String firstName;
    String secondName;
    std::int32_t value = 0;
    std::int32_t attackIndex = 0;
    std::int32_t attackCount = 0;
    const void* passThrough = nullptr;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
};
}
