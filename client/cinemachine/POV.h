#pragma once

#include "client/cinemachine/MutatorBase.h"
#include "client/cinemachine/ParamReaders.h"
#include "engine/math/Vector2.h"

namespace Cinemachine
{
struct POVParams : MutatorParamsBase
{
    // Yaw and pitch limits in degrees, each only when its lower bound is below its upper one.
    // The key's spelling is what scripts write.
    float horizonalRange[2] = {0.0f, 0.0f};
    float verticalRange[2] = {-89.0f, 89.0f};

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Mouse look: turns the camera by the movement of the settings' smoothed mouse position times
// the camera sensitivity, from the pitch and yaw the orientation has now. The first frame of a
// movement only records where the mouse is.
class POV final : public ParamsMutator<POVParams>
{
public:
    bool canMutate() override { return m_pOwner != nullptr; }
    void MutateCameraState(CameraState& state, float dt) override;

private:
    bool hasSample() const { return !(m_lastSample.x == NotSet && m_lastSample.y == NotSet); }

    ZEPH::Vector2 m_lastSample{NotSet, NotSet};
};
}
