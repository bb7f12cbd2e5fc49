#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// One request to play a skill.
struct SkillPlayInfo
{
    String SkillName;
    bool KeepPreviousEvents = false;
    // Read by the actor, which plays the skill on its children as well.
    bool PlayOnChildren = false;
    float Speed = 1.0f;
    // Milliseconds into the skill at which it starts.
    std::int32_t StartOffset = 0;
    // Handed through to every attack callback of the skill.
    std::int32_t PassValue1 = -1;
    std::int32_t PassValue2 = -1;
    // The object name the skill's camera animations follow.
    String CameraObjectName;
    bool PlaySound = true;
    bool KeepEffects = false;
    bool AnimOnly = false;

    void SetAnimOnly(bool animOnly) { AnimOnly = animOnly; }
    // A start offset only makes sense when only the animation plays.
    void ApplyAnimOnly()
    {
        if (!AnimOnly)
            StartOffset = 0;
    }
};

// One request to play a skill's first animation on the upper body.
struct UpperAnimPlayInfo
{
    String SkillName;
    std::int32_t Loops = 1;
    float Speed = 1.0f;
    // Milliseconds.
    std::int32_t StartTime = 0;
    std::int32_t EndTime = 0;
    bool UseStartTime = false;

    void SetUseStartTime(bool useStartTime) { UseStartTime = useStartTime; }
    void ApplyUseStartTime()
    {
        if (!UseStartTime)
            StartTime = 0;
    }
};
}
