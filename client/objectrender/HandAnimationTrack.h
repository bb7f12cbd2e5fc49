#pragma once

#include "client/objectrender/FirstPRVAnimation.h"
#include "engine/memory/String.h"

#include <functional>
#include <memory>

namespace QUADRON
{
// One key of a first-person hand animation: rotation in degrees about x, y and z, a translation
// and the time it was sampled at.
using HandAnimationKey = FirstPRVAnimation::Keyframe;

// What the hand reads of a keyframe animation of the first-person view file. The maker reads that
// file (FirstPRVAnimation) unless a test installs another. A track that failed to load has no keys
// and samples to zeros.
class HandAnimationTrack
{
public:
    virtual ~HandAnimationTrack() = default;
    // The span of one pass of the keys, in the file's time unit.
    virtual float getDuration() const = 0;
    // The keys turn the hand in the second axis order.
    virtual bool isNewRotate() const = 0;
    virtual HandAnimationKey sample(float time) const = 0;

    using Maker = std::function<std::unique_ptr<HandAnimationTrack>(const ZEPH::String& fileName,
                                                                    const ZEPH::String& animationName)>;
    // Set to nothing, the hand keeps an empty track for every name it asks.
    static Maker& maker();
};
}
