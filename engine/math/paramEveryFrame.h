#pragma once

#include "engine/math/Vector3.h"

namespace ZEPH
{
// What a scripted bullet is handed every frame: the centre of its spiral, an extra displacement
// added to every move while it is not zero, the clock of its curves and a factor on every move.
struct paramEveryFrame
{
    Vector3 AttractTargetPos;
    Vector3 TrackMoveDis;
    float lifeTimeCounter = 0.0f;
    float VelocityFactor = 1.0f;
};
}
