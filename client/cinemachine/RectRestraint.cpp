/*
 * Limits the raw x and z independently, moving a value outside its range in one step without
 * damping.
 */
#include "client/cinemachine/RectRestraint.h"

#include <algorithm>

namespace Cinemachine
{
namespace
{
// One bound at the marker is enough to switch the range off, so a table that gives a single bound
// to an unset range sets no limit.
bool isSet(const float range[2]) { return range[0] != NotSet && range[1] != NotSet; }

// Not std::clamp: an inverted range is allowed and its lower bound wins.
void restrain(float& value, const float range[2])
{
    // With the range {10, 4}, a value of 7 becomes max(10, min(7, 4)) = 10.
    if (isSet(range) && (value < range[0] || value > range[1]))
        value = std::max(range[0], std::min(value, range[1]));
}
}

void RectRestraintParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    readVector2(table, "xRange", xRange);
    readVector2(table, "zRange", zRange);
}

bool RectRestraint::canMutate()
{
    return m_pOwner != nullptr && (isSet(m_params.xRange) || isSet(m_params.zRange));
}

void RectRestraint::MutateCameraState(CameraState& state, float)
{
    if (m_pOwner == nullptr)
        return;
    restrain(state.rawPosition.x, m_params.xRange);
    restrain(state.rawPosition.z, m_params.zRange);
}
}
