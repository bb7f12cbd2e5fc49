#pragma once

#include "client/cinemachine/MutatorBase.h"

#include <cstdint>

namespace Cinemachine
{
struct SimpleSmoothParams : MutatorParamsBase
{
    // Per-axis scale of the position noise; all three the not-set marker turn it off.
    ZEPH::Vector3 posNoiseRange{0.0f, 0.0f, 0.0f};
    // Largest angle of the orientation noise, radians.
    float rotRadianRange = 0.0f;
    // Seconds between new targets.
    float posInterval = 0.5f;
    float rotInterval = 0.5f;

    void readTable(const LUA_REGISTER::LuaFunctionRef& table) override;
};

// Camera shake: eases the position and orientation corrections towards random targets, a new
// one each interval, so that a target is reached as its interval runs out.
class SimpleSmooth final : public ParamsMutator<SimpleSmoothParams>
{
public:
    bool canMutate() override { return m_pOwner != nullptr && (m_bPositionNoise || m_bRotationNoise); }
    void MutateCameraState(CameraState& state, float dt) override;
    void initFromTable(const LUA_REGISTER::LuaFunctionRef& table) override;
    void setParams(const MutatorParamsBase* params) override;

    // Reseeds the two generators every shake mutator of the process shares (for tests).
    static void seedGenerators(std::uint64_t positionSeed, std::uint64_t orientationSeed);

private:
    void refreshFlags();
    void positionStep(CameraState& state, float dt);
    void orientationStep(CameraState& state, float dt);

    bool m_bPositionNoise = false;
    bool m_bRotationNoise = false;
    ZEPH::Vector3 m_positionTarget{0.0f, 0.0f, 0.0f};
    float m_fPositionTimer = 0.0f;
    ZEPH::Quaternion m_orientationTarget{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fOrientationTimer = 0.0f;
};
}
