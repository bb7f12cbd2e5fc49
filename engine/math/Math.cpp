#include "engine/math/Math.h"

#include <cmath>
#include <memory>

namespace ZEPH
{
namespace
{
constexpr float RAND_SCALE = 1.0f / 32767.0f;

// The random floats assume a generator of 15-bit values with per-thread state, which the host
// C library's rand() does not promise (glibc's spans 31 bits, so rand() / 32767 would leave
// [0, 1]). This is the classic C library recurrence with that range: the same seed gives the
// same sequence on every platform. Like rand(), an unseeded thread starts from seed 1.
class RandomSource
{
public:
    void seed(unsigned value) { m_nState = value; }
    int next()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_nState = 1;
};

thread_local RandomSource t_random;
thread_local std::unique_ptr<float[]> t_sinTable;

float nextUnitRandom(int seed)
{
    if (seed != 0)
        t_random.seed(static_cast<unsigned>(seed));
    return static_cast<float>(t_random.next()) * RAND_SCALE;
}

// The index wraps modulo the table size; the 64-bit step keeps large angles defined.
std::uint16_t tableIndex(float radians, int quarterTurns)
{
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(radians * Math::SIN_TABLE_SCALE) +
                                      quarterTurns * 16384);
}

const float* ensureSinTable()
{
    if (!t_sinTable)
        Math::BuildSinTable();
    return t_sinTable.get();
}
}

float Math::UnitRandom(int seed) { return nextUnitRandom(seed); }

float Math::RangeRandom(float low, float high, int seed) { return low + nextUnitRandom(seed) * (high - low); }

float Math::RangeRandom(int low, int high, int seed)
{
    return RangeRandom(static_cast<float>(low), static_cast<float>(high), seed);
}

void Math::BuildSinTable()
{
    if (t_sinTable)
        return;
    t_sinTable = std::make_unique<float[]>(SIN_TABLE_SIZE);
    const double step = 2.0 * 3.14159265358979323846 / SIN_TABLE_SIZE;
    for (std::uint32_t i = 0; i < SIN_TABLE_SIZE; ++i)
        t_sinTable[i] = static_cast<float>(std::sin(i * step));
}

void Math::FreeSinTable() { t_sinTable.reset(); }

const float* Math::SinTable() { return t_sinTable.get(); }

float Math::FastSin(float radians) { return ensureSinTable()[tableIndex(radians, 0)]; }

float Math::FastCos(float radians) { return ensureSinTable()[tableIndex(radians, 1)]; }

Quaternion Math::Slerp(const Quaternion& a, const Quaternion& b, float t, bool shortestPath)
{
    return Quaternion::Slerp(a, b, t, shortestPath);
}
}
