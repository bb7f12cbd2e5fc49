#pragma once

#include "client/cinemachine/MutatorBase.h"
#include "client/cinemachine/ParamReaders.h"

namespace Cinemachine
{
struct RectRestraintParams : MutatorParamsBase
{
    // Lower and upper bound of the camera's x and z; a range with a bound at the not-set marker
    // is no range.
    float xRange[2] = {NotSet, NotSet};
    float zRange[2] = {NotSet, NotSet};

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Keeps the raw position's x and z inside the set ranges; y and the corrections stay as they are.
class RectRestraint final : public ParamsMutator<RectRestraintParams>
{
public:
    bool canMutate() override;
    void MutateCameraState(CameraState& state, float dt) override;
};
}
