#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
struct HardLockToTargetParams : MutatorParamsBase
{
    float damping = 0.0f;
    ZEPH::Vector3 offset{0.0f, 0.0f, 0.0f};
    // The offset turns with the target.
    bool localspace = true;

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Follows the follow instance at an offset, damped; the first frame starts at the target.
class HardLockToTarget final : public ParamsMutator<HardLockToTargetParams>
{
public:
    bool canMutate() override { return findFollowInstance() != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;

private:
    bool m_bInitialised = false;
    ZEPH::Vector3 m_current{0.0f, 0.0f, 0.0f};
};
}
