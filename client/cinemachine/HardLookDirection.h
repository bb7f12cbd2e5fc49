#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
struct HardLookDirectionParams : MutatorParamsBase
{
    ZEPH::Vector3 direction{0.0f, 0.0f, 0.0f};

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Holds the orientation that turns the direction onto +Z: the camera then looks along the
// direction with its z negated, so (1, 0, 0) looks along +X and (0, 0, 1) along -Z. A zero
// direction gives the identity.
class HardLookDirection final : public ParamsMutator<HardLookDirectionParams>
{
public:
    bool canMutate() override { return m_pOwner != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;
};
}
