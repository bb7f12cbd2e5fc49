#pragma once

#include "platform/audio/AudioTypes.h"

#include <algorithm>
#include <cstdint>

namespace Platform
{
// The two roll-off curves that OpenAL has no distance model for, computed by the layer:
// linear-square ((1 − (d − min) / (max − min))², clamped to 0..1) and inverse-tapered (the
// smaller of the inverse and the linear-square gain). Inverse and linear are OpenAL's clamped
// models and never come here.
inline bool isComputedAudioRollOff(std::uint32_t mode)
{
    return (mode & (AudioMode::RollOffLinearSquare | AudioMode::RollOffInverseTapered)) != 0;
}

inline float computedAudioRollOffGain(std::uint32_t mode, float distance, float minDistance, float maxDistance)
{
    if (distance <= minDistance)
        return 1.0f;
    const float range = maxDistance - minDistance;
    const float linear = range > 0.0f ? std::clamp(1.0f - (distance - minDistance) / range, 0.0f, 1.0f) : 0.0f;
    const float linearSquare = linear * linear;
    if ((mode & AudioMode::RollOffInverseTapered) != 0)
    {
        const float inverse = minDistance / std::min(distance, maxDistance);
        return std::min(inverse, linearSquare);
    }
    return linearSquare;
}
}
