#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ZEPH
{
// What a camera animation reads of the actor it focuses on and writes into it.
class CameraFocusActor
{
public:
    virtual ~CameraFocusActor() = default;
    virtual Vector3 getPosition() const = 0;
    virtual Quaternion getOrientation() const = 0;
    // Held while the camera flies to or from the path, and at points that pause the skill.
    virtual void setCameraAnimationPause(bool paused) = 0;
};

// The actors' time scale, which a camera animation scales per point and restores at stop.
// The actor manager installs itself; without one nothing is scaled.
class ActorTimeScale
{
public:
    virtual ~ActorTimeScale() = default;
    virtual float getTimeScale() const = 0;
    virtual void setTimeScale(float scale) = 0;

    static ActorTimeScale* instance() { return s_pInstance; }
    static void setInstance(ActorTimeScale* scale) { s_pInstance = scale; }

private:
    static inline ActorTimeScale* s_pInstance = nullptr;
};
}
