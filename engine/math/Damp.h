#pragma once

#include "engine/math/Vector3.h"

namespace ZEPH
{
// The share of amount to cover in a frame of dt seconds so that 99 % of a constant amount is
// covered after dampTime seconds. A damp time or an amount below 1e-4 (or a damp time of no
// number) covers it all at once; a frame shorter than 1e-4 s (or of no number) covers nothing.
float damp(float amount, float dampTime, float dt);
// The same per component, with one damp time or with one per component.
Vector3 damp(const Vector3& amount, float dampTime, float dt);
Vector3 damp(const Vector3& amount, const Vector3& dampTimes, float dt);
}
