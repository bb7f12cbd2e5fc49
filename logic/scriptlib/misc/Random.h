#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

namespace QUADRON
{
// The game's seeded pseudo-random generator: a 48-bit linear congruential generator with the
// recurrence of the drand48 family, so a seed gives the same sequence on every machine.
class Random
{
public:
    // Seeded from a process-wide uniquifier that moves on at every construction, mixed with the
    // processor time, so generators made in the same millisecond still differ.
    Random();

    void setSeed(std::uint64_t seed);
    std::int32_t nextInt();
    // In [0, 1).
    float nextFloat();
    // Standard normal deviates, drawn two at a time by the polar method.
    double nextGaussian();
    ZEPH::Vector3 nextVector3();
    ZEPH::Vector3 nextGaussianVector3();

private:
    std::int32_t next(int bits);
    double nextDouble();

    std::uint64_t m_nState = 0;
    double m_fNextGaussian = 0.0;
    bool m_bHaveNextGaussian = false;

    // Updated without a lock: generators are made on the main thread.
    static inline std::uint64_t s_nSeedUniquifier = 0x1ED8B55FAC9DEC;
};
}
