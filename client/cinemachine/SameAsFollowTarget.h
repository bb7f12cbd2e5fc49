#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
struct SameAsFollowTargetParams : MutatorParamsBase
{
    float damping = 0.0f;

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Looks where the follow instance faces, turning towards it damped; it starts from the identity,
// so a damped camera first turns in from looking along -Z.
class SameAsFollowTarget final : public ParamsMutator<SameAsFollowTargetParams>
{
public:
    bool canMutate() override { return findFollowInstance() != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;

private:
    ZEPH::Quaternion m_current{1.0f, 0.0f, 0.0f, 0.0f};
};
}
