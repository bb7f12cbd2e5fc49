/*
 * Produces repeatable pseudo-random numbers from a 48-bit state that next advances one step at a
 * time. The other draws are built on next, so the order and number of calls decide what follows.
 * nextGaussian also keeps a spare deviate between calls, which belongs to the sequence as well.
 */
#include "logic/scriptlib/misc/Random.h"

#include "engine/debug/Timer.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr std::uint64_t kMultiplier = 0x5DEECE66D;
constexpr std::uint64_t kAddend = 0xB;
constexpr std::uint64_t kMask = (std::uint64_t(1) << 48) - 1;
constexpr std::uint64_t kUniquifierStep = 0x285D320AD33FDB5;

std::uint32_t processorMilliseconds()
{
    const ZEPH::Timer* timer = ZEPH::Timer::Instance();
    return timer ? static_cast<std::uint32_t>(timer->getMillisecondsCPU()) : 0;
}
}

Random::Random()
{
    s_nSeedUniquifier *= kUniquifierStep;
    m_nState = (s_nSeedUniquifier ^ processorMilliseconds() ^ kMultiplier) & kMask;
}

void Random::setSeed(std::uint64_t seed)
{
    m_nState = (seed ^ kMultiplier) & kMask;
    // A spare deviate from the old sequence would otherwise be the first one given after
    // reseeding.
    m_bHaveNextGaussian = false;
}

std::int32_t Random::next(int bits)
{
    m_nState = (m_nState * kMultiplier + kAddend) & kMask;
    // Takes the top bits of the state; bits must be 1 to 32. With 32 the result can be negative,
    // with fewer it cannot.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nState >> (48 - bits)));
}

std::int32_t Random::nextInt()
{
    return next(32);
}

float Random::nextFloat()
{
    // A float holds 24 bits exactly, so the largest result, (2^24 - 1) / 2^24, stays below 1.
    return static_cast<float>(next(24)) / static_cast<float>(1 << 24);
}

double Random::nextDouble()
{
    // 26 high and 27 low bits make the 53 that a double holds. Separate statements fix which is
    // drawn first.
    const std::int64_t high = next(26);
    const std::int64_t low = next(27);
    return static_cast<double>((high << 27) + low) * 0x1.0p-53;
}

double Random::nextGaussian()
{
    if (m_bHaveNextGaussian)
    {
        m_bHaveNextGaussian = false;
        return m_fNextGaussian;
    }
    double u;
    double w;
    double s;
    do
    {
        u = 2 * nextDouble() - 1;
        w = 2 * nextDouble() - 1;
        // Points outside the unit circle are drawn again, and so is 0, whose logarithm is not
        // finite.
        s = u * u + w * w;
    } while (s >= 1 || s == 0);
    const double m = std::sqrt(-2 * std::log(s) / s);
    m_fNextGaussian = w * m;
    m_bHaveNextGaussian = true;
    return u * m;
}

ZEPH::Vector3 Random::nextVector3()
{
    // Drawn in separate statements because C++ leaves the order of argument evaluation open, which
    // could swap the components.
    const float x = nextFloat();
    const float y = nextFloat();
    const float z = nextFloat();
    return ZEPH::Vector3(x, y, z);
}

ZEPH::Vector3 Random::nextGaussianVector3()
{
    const float x = static_cast<float>(nextGaussian());
    const float y = static_cast<float>(nextGaussian());
    const float z = static_cast<float>(nextGaussian());
    return ZEPH::Vector3(x, y, z);
}
}
