/*
 * Evaluates a value that changes over a lifetime along a configured curve. The constructor settles
 * the mode once, as a constant, a periodic function or a plain function, and getValue tests for
 * them in that order. Later constructor steps override earlier ones, so their order matters.
 */
#include "engine/math/curve_speed_helper.h"

#include "engine/math/Math.h"

#include <cmath>

namespace ZEPH
{
namespace
{
constexpr float Pi = 3.1415927f;

float linear(float u) { return u; }
float square(float u) { return u * u; }
float squareRoot(float u) { return u < 0.0f ? 0.0f : std::sqrt(u); }
float cube(float u) { return u * u * u; }
float cubeRoot(float u) { return std::pow(u, 0.33333334f); }
float reciprocal(float u) { return u == 0.0f ? 0.0f : 1.0f / u; }
float sine(float angle) { return std::sin(angle); }
float cosine(float angle) { return std::cos(angle); }
}

const std::array<curve_speed_helper::KindFunction, curve_speed_helper::KindCount + 1>&
curve_speed_helper::kindFunctions()
{
    // Slot 0 is empty so that the configured index, starting at 1, selects directly.
    static constexpr std::array<KindFunction, KindCount + 1> functions = {
        nullptr, &linear, &square, &squareRoot, &cube, &cubeRoot, &reciprocal, &sine, &cosine};
    return functions;
}

curve_speed_helper::curve_speed_helper(float base, const CurveCfg& cfg, float lifeTime)
    : m_kinds(kindFunctions()),
      m_timeFactor(cfg.timeFactor == 0.0f ? 1.0f : cfg.timeFactor),
      m_base(base),
      m_lifeTime(lifeTime),
      m_curveFactor(cfg.curveFactor)
{
    if (cfg.index >= 1 && cfg.index <= KindCount)
        m_chosen = m_kinds[static_cast<std::size_t>(cfg.index)];
    if (cfg.index == 7 || cfg.index == 8)
    {
        m_periodic = m_chosen;
        // A quarter turn back makes the sine start at its minimum, -1; the cosine starts at 1.
        m_phase = Pi * 2.0f * (cfg.index == 7 ? -0.25f : 0.0f);
        const float sweep = cfg.maxAngle == 0.0f ? 1.0f : cfg.maxAngle;
        // Converts degrees to radians: a maxAngle of 360 runs one full cycle while u goes from 0
        // to 1.
        m_frequency = sweep * 0.0027777778f * (Pi * 2.0f);
    }
    if (cfg.addValueArea_len > 0)
    {
        m_constant = cfg.addValueArea_len == 1
                         ? cfg.addValueArea.x
                         : Math::RangeRandom(cfg.addValueArea.x * 100.0f, cfg.addValueArea.y * 100.0f) * 0.01f;
        m_chosen = nullptr;
        m_periodic = nullptr;
        // Without this a positive constant with a zero factor would be cleared by the next check.
        if (m_constant > 0.0f && m_curveFactor == 0.0f)
            m_curveFactor = 1.0f;
    }
    if (m_curveFactor == 0.0f)
    {
        m_chosen = nullptr;
        m_periodic = nullptr;
        m_constant = 0.0f;
    }
}

float curve_speed_helper::getValue(float t) const
{
    if (m_constant > 0.0f)
        return m_constant * m_curveFactor;
    // Written as a negation so that a not-a-number lifetime also returns here, before the
    // division.
    if (!(m_lifeTime > 0.0f))
        return 0.0f;
    const float u = t * m_timeFactor / m_lifeTime;
    if (m_periodic != nullptr)
        return m_periodic(u * m_frequency + m_phase) * m_curveFactor + m_base;
    if (m_chosen == nullptr)
        return 0.0f;
    // With square, t = 2, lifetime 4, time factor 1, curve factor 3 and base 1, u is 0.5 and the
    // result 1.75.
    return m_chosen(u) * m_curveFactor + m_base;
}
}
