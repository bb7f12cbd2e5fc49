#pragma once

#include "engine/tess/TessObjectSun.h"

namespace ZEPH
{
// Textured walls around a rectangle that shrinks towards a target at a fixed speed, their
// texture scrolling with time. The client writes the public fields and calls update each frame.
class TessObject_PoisonCircle : public TessObject_Sun
{
public:
    struct Rectangle
    {
        float minX = 0.0f;
        float minZ = 0.0f;
        float maxX = 0.0f;
        float maxZ = 0.0f;
    };

    TessObject_PoisonCircle(TessManager* owner, const String& name);

    void initMaterial() override;

    // Moves every bound towards its target by the time since the first enabled frame, then
    // rebuilds; nothing while disabled or without speed, and the first frame only starts the
    // clock.
    void update(float dt, std::int64_t nowMs);
    // The four walls of the current rectangle.
    void rebuild(float dt);

    // Seconds the circle has been rebuilt over.
    double elapsed = 0.0;
    float lowHeight = 16.0f;
    float highHeight = 128.0f;
    float tileSize = 4.0f;
    // World units a second.
    float speed = 0.0f;
    bool enabled = false;
    std::int64_t startTime = 0;
    float uSpeed = 0.0f;
    float vSpeed = 0.0f;
    // (x, z) of (min x, min z), (min x, max z), (max x, max z), (max x, min z).
    float corners[4][2] = {};
    Rectangle target;
    Rectangle start;
};
}
