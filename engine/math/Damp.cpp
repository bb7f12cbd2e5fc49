#include "engine/math/Damp.h"

#include <cmath>

namespace ZEPH
{
namespace
{
constexpr float Negligible = 1e-4f;
// ln 100: after dampTime seconds 1 % of the amount is left.
constexpr float LnHundred = 4.6051702f;
}

float damp(float amount, float dampTime, float dt)
{
    // Asked the way round that a damp time or a frame of no number (a script's 0/0) gives a
    // number: no damping, and no step.
    if (!(dampTime >= Negligible) || std::fabs(amount) < Negligible)
        return amount;
    if (!(dt >= Negligible))
        return 0.0f;
    return amount * (1.0f - std::exp(-LnHundred * dt / dampTime));
}

Vector3 damp(const Vector3& amount, float dampTime, float dt)
{
    return {damp(amount.x, dampTime, dt), damp(amount.y, dampTime, dt), damp(amount.z, dampTime, dt)};
}

Vector3 damp(const Vector3& amount, const Vector3& dampTimes, float dt)
{
    return {damp(amount.x, dampTimes.x, dt), damp(amount.y, dampTimes.y, dt), damp(amount.z, dampTimes.z, dt)};
}
}
