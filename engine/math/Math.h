#pragma once

#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZEPH
{
// Engine-wide numeric helpers: angle constants, random floats from a per-thread generator of
// 15-bit values, the per-thread sine table and the by-value quaternion interpolation.
class Math
{
public:
    static constexpr float PI = 3.14159265f;
    static constexpr float TWO_PI = 6.28318531f;
    static constexpr float HALF_PI = 1.57079633f;
    static constexpr float DEG_TO_RAD = 0.017453292f;
    static constexpr float RAD_TO_DEG = 57.295776f;
    static constexpr std::uint32_t SIN_TABLE_SIZE = 65536;
    // SIN_TABLE_SIZE / 2pi in single precision.
    static constexpr float SIN_TABLE_SCALE = 10430.378f;

    // Reseeds the calling thread's generator first when seed is not 0; answers its next value
    // (0..32767) / 32767, in [0, 1].
    static float UnitRandom(int seed = 0);
    // low + UnitRandom() x (high - low), seeded as UnitRandom.
    static float RangeRandom(float low, float high, int seed = 0);
    static float RangeRandom(int low, int high, int seed = 0);

    // The calling thread's sine table; every thread that reads it builds its own first.
    static void BuildSinTable();
    static void FreeSinTable();
    // Null until BuildSinTable ran on this thread.
    static const float* SinTable();
    // Table lookups; a thread that has no table yet builds it first rather than crash.
    static float FastSin(float radians);
    static float FastCos(float radians);

    // The largest integer not above value, held inside the int range (0 for a NaN): converting a
    // float outside it is undefined, and positions from scripts and peers can be anything.
    static std::int32_t FloorToInt(double value)
    {
        if (!(value >= -2147483648.0 && value < 2147483648.0))
            return OutsideToInt(value);
        const auto truncated = static_cast<std::int32_t>(value);
        return truncated - (static_cast<double>(truncated) > value ? 1 : 0);
    }
    // The same toward zero, as a cast truncates: durations and times scaled by rates that files
    // and scripts give can be anything too.
    static std::int32_t TruncToInt(double value)
    {
        return value > -2147483649.0 && value < 2147483648.0 ? static_cast<std::int32_t>(value)
                                                              : OutsideToInt(value);
    }
    // The same for a float, without widening it: -2147483904 is the float below -2^31.
    static std::int32_t TruncToInt(float value)
    {
        return value > -2147483904.0f && value < 2147483648.0f ? static_cast<std::int32_t>(value)
                                                                : OutsideToInt(value);
    }
    // A 64-bit sum held inside the int range: counts and times that files and scripts add up
    // can pass it.
    static std::int32_t ClampToInt(std::int64_t value)
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }

    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t, bool shortestPath);

private:
    // Both conversions work without std::floor and std::trunc, which the plain x86-64 build calls
    // out of line: the cast truncates whatever lies inside the range, and the rest is held here.
    static std::int32_t OutsideToInt(double value)
    {
        if (std::isnan(value))
            return 0;
        return value > 0.0 ? INT32_MAX : INT32_MIN;
    }
};
}
