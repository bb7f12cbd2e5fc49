#pragma once

#include "engine/math/CurveCfg.h"

#include <array>

namespace ZEPH
{
// One easing curve of a scripted bullet: a kind function of the normalised time t x timeFactor
// / lifeTime, scaled by curveFactor and raised by base, or a constant in place of the curve.
// The periodic kinds 7 and 8 take the sine and the cosine of an angle that grows with the time.
class curve_speed_helper
{
public:
    using KindFunction = float (*)(float);
    static constexpr int KindCount = 8;

    curve_speed_helper(float base, const CurveCfg& cfg, float lifeTime);
    virtual ~curve_speed_helper() = default;

    float getValue(float t) const;

private:
    static const std::array<KindFunction, KindCount + 1>& kindFunctions();

    // Indexed by kind; slot 0 is unused.
    const std::array<KindFunction, KindCount + 1>& m_kinds;
    KindFunction m_chosen = nullptr;
    KindFunction m_periodic = nullptr;
    float m_timeFactor = 1.0f;
    float m_base = 0.0f;
    float m_lifeTime = -1.0f;
    float m_curveFactor = 0.0f;
    float m_phase = 0.0f;
    float m_frequency = 0.0f;
    float m_constant = 0.0f;
};
}
