#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
struct ThirdPersonFollowParams : MutatorParamsBase
{
    // Damp times along the heading's right, up and forward axes.
    ZEPH::Vector3 damping{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 shoulderOffset{0.0f, 0.0f, 0.0f};
    float verticalArmLength = 0.27f;
    // 1 keeps the shoulder offset, 0 mirrors its x.
    float cameraSide = 1.0f;
    float cameraDistance = 2.0f;

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// A shoulder rig behind the follow instance; the view direction comes from the aim stage.
class ThirdPersonFollow final : public ParamsMutator<ThirdPersonFollowParams>
{
public:
    static constexpr float MinDistance = 0.1f;

    bool canMutate() override { return findFollowInstance() != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;
    void applyZoom(float amount) override;

private:
    // Starts at the origin: the first frame's lag holds the whole way to the target.
    ZEPH::Vector3 m_previous{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_lag{0.0f, 0.0f, 0.0f};
};
}
