#pragma once

#include "client/cinemachine/MutatorBase.h"

namespace Cinemachine
{
struct FocusRoundParams : MutatorParamsBase
{
    // Focus point relative to the target, in its rotation frame.
    ZEPH::Vector3 offset{0.0f, 0.0f, 0.0f};
    float distance = 5.0f;
    // Kept by zoom only: a distance read from a table is used as it stands.
    float distanceRange[2] = {0.0f, 255.0f};

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Orbits a focus point on the follow instance at the distance, along the view direction the
// aim stage gave this frame (so it asks for the aim to run first).
class FocusRound final : public ParamsMutator<FocusRoundParams>
{
public:
    bool canMutate() override { return findFollowInstance() != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;
    void applyZoom(float amount) override;
    bool needsAimFirst() const override { return true; }

private:
    bool m_bInitialised = false;
};
}
