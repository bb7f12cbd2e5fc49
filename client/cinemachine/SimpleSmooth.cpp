#include "client/cinemachine/SimpleSmooth.h"

#include "client/cinemachine/ParamReaders.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/scriptlib/misc/Random.h"

#include <algorithm>
#include <cmath>

namespace Cinemachine
{
namespace
{
// Frame steps subtracted in floats leave a few nanoseconds on a timer whose interval they
// divide (0.5 less five steps of 0.1 is 1.5e-8): a timer this close to 0 has run out, so the
// next target comes on the next frame rather than a frame late.
constexpr float TimerRunOut = 1e-5f;

// Made at first use and kept for the process, each shared by every shake mutator.
QUADRON::Random& positionGenerator()
{
    static QUADRON::Random generator;
    return generator;
}

QUADRON::Random& orientationGenerator()
{
    static QUADRON::Random generator;
    return generator;
}
}

void SimpleSmoothParams::readTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    readVector3(table, "posNoiseRange", posNoiseRange);
    table.getNumberField("rotRadianRange", rotRadianRange);
    table.getNumberField("posInterval", posInterval);
    table.getNumberField("rotInterval", rotInterval);
}

void SimpleSmooth::initFromTable(const LUA_REGISTER::LuaFunctionRef& table)
{
    ParamsMutator::initFromTable(table);
    refreshFlags();
}

void SimpleSmooth::setParams(const MutatorParamsBase* params)
{
    ParamsMutator::setParams(params);
    refreshFlags();
}

void SimpleSmooth::seedGenerators(std::uint64_t positionSeed, std::uint64_t orientationSeed)
{
    positionGenerator().setSeed(positionSeed);
    orientationGenerator().setSeed(orientationSeed);
}

void SimpleSmooth::refreshFlags()
{
    const ZEPH::Vector3& range = m_params.posNoiseRange;
    const bool rangeSet = !(range.x == NotSet && range.y == NotSet && range.z == NotSet);
    m_bPositionNoise = m_params.posInterval > 0.0f && rangeSet;
    m_bRotationNoise = m_params.rotInterval > 0.0f && m_params.rotRadianRange > 0.0f;
}

void SimpleSmooth::MutateCameraState(CameraState& state, float dt)
{
    if (m_pOwner == nullptr)
        return;
    if (m_bPositionNoise)
        positionStep(state, dt);
    if (m_bRotationNoise)
        orientationStep(state, dt);
}

void SimpleSmooth::positionStep(CameraState& state, float dt)
{
    if (!(m_fPositionTimer > TimerRunOut))
    {
        m_fPositionTimer = m_params.posInterval;
        m_positionTarget = m_params.posNoiseRange * positionGenerator().nextGaussianVector3();
    }
    float share = std::min(dt / m_fPositionTimer, 1.0f);
    if (!(share > 0.0f))
        share = 0.0f;
    state.positionCorrection += (m_positionTarget - state.positionCorrection) * share;
    m_fPositionTimer -= dt;
}

void SimpleSmooth::orientationStep(CameraState& state, float dt)
{
    if (!(m_fOrientationTimer > TimerRunOut))
    {
        m_fOrientationTimer = m_params.rotInterval;
        QUADRON::Random& generator = orientationGenerator();
        const float half = 0.5f * generator.nextFloat() * m_params.rotRadianRange;
        // The axis is used as drawn, not normalised: the target's length varies with it.
        const ZEPH::Vector3 axis = generator.nextGaussianVector3() * std::sin(half);
        m_orientationTarget = {std::cos(half), axis.x, axis.y, axis.z};
    }
    state.orientationCorrection =
        ZEPH::Quaternion::Slerp(state.orientationCorrection, m_orientationTarget, dt / m_fOrientationTimer, true);
    m_fOrientationTimer -= dt;
}
}
