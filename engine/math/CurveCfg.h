#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>

namespace ZEPH
{
// One easing curve of a scripted bullet as scripts fill it: its kind (1 to 8, -1 for an empty
// slot), a constant in place of the curve when addValueArea_len is 1 (x) or more (drawn between
// x and y), and the curve's factor, sweep and clock scale.
struct CurveCfg
{
    std::int32_t index = -1;
    Vector2 addValueArea{0.0f, 0.0f};
    std::int32_t addValueArea_len = 0;
    float curveFactor = 0.0f;
    float maxAngle = 0.0f;
    float initAngle = 0.0f;
    float timeFactor = 1.0f;
};
}
