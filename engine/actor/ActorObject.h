#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

namespace ZEPH
{
// An animated actor of the scene. So far only the record of its attach points, which entity
// configurations list.
class ActorObject
{
public:
    // A named place on the actor's skeleton where other things are attached.
    struct AttachPointConfig
    {
        String name;
        String bone;
        Vector3 position;
        Quaternion orientation;
        float scale = 1.0f;
        bool propagateScaling = false;
        bool matchActorOrientation = false;
        bool alignWorldYAxis = false;
    };
};
}
