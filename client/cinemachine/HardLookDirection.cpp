/*
 * Sets the raw orientation from the configured direction alone, taking no account of the camera's
 * position, reference up or previous orientation.
 */
#include "client/cinemachine/HardLookDirection.h"

#include "client/cinemachine/ParamReaders.h"

namespace Cinemachine
{
void HardLookDirectionParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    readVector3(table, "direction", direction);
}

void HardLookDirection::MutateCameraState(CameraState& state, float)
{
    if (m_pOwner != nullptr)
        state.rawOrientation = ZEPH::Quaternion::fromToRotation(m_params.direction, ZEPH::Vector3{0.0f, 0.0f, 1.0f});
}
}
