#pragma once

#include "engine/math/CurveCfg.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
// How a scripted bullet starts: its speeds and spiral, its ray-test mask, where it starts, and
// its eight easing curves.
struct BulletCfg
{
    enum CurveSlot : std::size_t
    {
        vXCurve,
        vYCurve,
        vZCurve,
        accXCurve,
        accYCurve,
        accZCurve,
        angleCurve,
        scaleCurve,
        CurveSlotCount,
    };
    // The script names of the slots, in slot order.
    static constexpr std::array<const char*, CurveSlotCount> CurveSlotNames = {
        "vXCurve", "vYCurve", "vZCurve", "accXCurve", "accYCurve", "accZCurve", "angleCurve", "scaleCurve"};

    bool isHighSpeedBullet = false;
    float initScale = 1.0f;
    Vector3 velocity;
    Vector3 initVelocity;
    float velocityValue = 0.0f;
    float velocityAngle = 0.0f;
    Vector3 oriVector;
    float oriY = 0.0f;
    float oriR = 0.0f;
    Vector3 calcPos;
    float lifeTime = -1.0f;
    std::int32_t collisionGroup = -1;
    std::int32_t collisionMask = -1;
    float bulletScaleFactor = 1.0f;
    bool rotateSelf = false;
    bool doFollowTarget = false;
    Vector3 bulletInitPos;
    std::array<CurveCfg, CurveSlotCount> curves;

    // Copies the curve into the slot of that script name; any other name changes nothing.
    void SetCurveCfg(const String& name, const CurveCfg& curve)
    {
        for (std::size_t slot = 0; slot < CurveSlotCount; ++slot)
        {
            if (name == CurveSlotNames[slot])
            {
                curves[slot] = curve;
                return;
            }
        }
    }
};
}
