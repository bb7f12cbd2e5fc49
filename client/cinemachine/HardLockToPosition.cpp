/*
 * Overwrites the raw camera position with the configured point on each run, with no damping, as
 * long as an owner is set.
 */
#include "client/cinemachine/HardLockToPosition.h"

#include "client/cinemachine/ParamReaders.h"

namespace Cinemachine
{
void HardLockToPositionParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    readVector3(table, "position", position);
}

void HardLockToPosition::MutateCameraState(CameraState& state, float)
{
    if (m_pOwner != nullptr)
        state.rawPosition = m_params.position;
}
}
