/*
 * Shrinks a rectangle over time and rebuilds four textured walls along its edges. update works out
 * the bounds from the clock and stores the corners; rebuild turns each pair of neighbouring
 * corners into one quad and uploads the result. Since beginPolygon releases the old drawing, a new
 * vertex buffer is made on every rebuild.
 */
#include "engine/tess/TessObjectPoisonCircle.h"

#include "engine/math/PeriodicPhase.h"

#include <algorithm>

namespace ZEPH
{
TessObject_PoisonCircle::TessObject_PoisonCircle(TessManager* owner, const String& name) : TessObject_Sun(owner, name)
{
    // alphaBlend stays on from the sun's constructor, so this gives ordinary alpha blending in
    // place of adding.
    additive = false;
    depthTest = true;
}

void TessObject_PoisonCircle::initMaterial() { initTexturedMaterial("MaterialPoisonCircle"); }

void TessObject_PoisonCircle::update(float dt, std::int64_t nowMs)
{
    if (!enabled || speed == 0.0f)
        return;
    if (startTime == 0)
    {
        startTime = nowMs;
        return;
    }
    // The times are subtracted as integers, so a large clock value costs no float precision. At
    // speed 2, ten seconds give d = 20: a minimum starting at -100 is at -80, and a target of -50
    // holds it from 25 seconds on.
    const float d = static_cast<float>(nowMs - startTime) * speed * 0.001f;
    // Each bound stops at its target, so the rectangle never turns inside out.
    const float minX = std::min(start.minX + d, target.minX);
    const float minZ = std::min(start.minZ + d, target.minZ);
    const float maxX = std::max(start.maxX - d, target.maxX);
    const float maxZ = std::max(start.maxZ - d, target.maxZ);
    const float rectangle[4][2] = {{minX, minZ}, {minX, maxZ}, {maxX, maxZ}, {maxX, minZ}};
    std::copy(&rectangle[0][0], &rectangle[0][0] + 8, &corners[0][0]);
    rebuild(dt);
}

void TessObject_PoisonCircle::rebuild(float dt)
{
    elapsed += dt;
    beginPolygon();
    // tileSize must not be zero. At 4 the texture repeats every 4 units, so heights 16 to 128 span
    // 4 to 32 in v before the scroll.
    const float s = 1.0f / tileSize;
    // Whole texture repeats scroll out: the shift stays as fine as in the circle's first minute.
    constexpr double kScrollPeriod = 64.0;
    const float uShift = phaseInPeriod(elapsed * uSpeed, kScrollPeriod);
    const float vShift = phaseInPeriod(elapsed * vSpeed, kScrollPeriod);
    for (int i = 0; i < 4; ++i)
    {
        const float* from = corners[i];
        // The modulo closes the loop: the fourth wall runs from corner 3 back to corner 0.
        const float* to = corners[(i + 1) % 4];
        const Vector3 lowerFrom(from[0], lowHeight, from[1]);
        const Vector3 lowerTo(to[0], lowHeight, to[1]);
        const Vector3 upperTo(to[0], highHeight, to[1]);
        const Vector3 upperFrom(from[0], highHeight, from[1]);
        addQuad(lowerFrom, lowerTo, upperTo, upperFrom);
        // The first and third walls run along z, the others along x.
        const int along = i % 2 == 0 ? 2 : 0;
        const auto uv = [&](const Vector3& p) {
            const float coordinate = along == 2 ? p.z : p.x;
            return Vector2(coordinate * s + uShift, p.y * s + vShift);
        };
        // This writes to the quad added last, so it must follow addQuad and keep the same corner
        // order.
        setQuadUVs(uv(lowerFrom), uv(lowerTo), uv(upperTo), uv(upperFrom));
    }
    endPolygon();
}
}
