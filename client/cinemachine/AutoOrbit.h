#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
struct AutoOrbitParams : MutatorParamsBase
{
    // Of the orbit centre above the target, along the world up.
    float height = 0.0f;
    float distance = 5.0f;
    float distanceRange[2] = {0.0f, 255.0f};
    // Degrees per second.
    float speed = 10.0f;

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Circles the follow instance about the world up.
class AutoOrbit final : public ParamsMutator<AutoOrbitParams>
{
public:
    bool canMutate() override { return findFollowInstance() != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;
    void applyZoom(float amount) override;

    const ZEPH::Vector3& getDirection() const { return m_direction; }

private:
    ZEPH::Vector3 m_direction{0.0f, 0.0f, 1.0f};
};
}
