/*
 * Declares a mutator whose one parameter replaces the camera's raw position and leaves its
 * orientation alone.
 */
#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
struct HardLockToPositionParams : MutatorParamsBase
{
    // Stays at the world origin until a table or record sets it.
    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Puts the camera at a fixed world position.
class HardLockToPosition final : public ParamsMutator<HardLockToPositionParams>
{
public:
    bool canMutate() override { return m_pOwner != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;
};
}
