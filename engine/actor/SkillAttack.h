#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class ActorObject;

// A started skill attack as the actor knows it: who it hits, what it was started with and what a
// hit tells the wound action. Flying, hitting and ending come with the skill attacks.
struct SkillAttack
{
    // Set by the attack's record: the actor may start the attack of the manager's replacement
    // table under this id instead.
    bool replace = false;
    std::int32_t replaceId = 0;
    ActorObject* source = nullptr;
    ActorObject* target = nullptr;
    // Set for attack targets of kind 1.
    bool marked = false;
    bool started = false;
    bool wantsWoundAction = false;
    // The event's name and the skill's.
    String firstName;
    String secondName;
    std::int32_t value = 0;
    std::int32_t attackIndex = 0;
    std::int32_t attackCount = 0;
    const void* passThrough = nullptr;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;

    void Start() { started = true; }
};
}
