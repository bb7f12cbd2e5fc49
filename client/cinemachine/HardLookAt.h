#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
// Turns the camera to face the look-at instance and records it as the point looked at.
class HardLookAt final : public MutatorBase
{
public:
    bool canMutate() override { return findLookAtInstance() != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;
    void initFromTable(const LUA_REGISTER::LuaFunctionRef&) override {}
};
}
