#include "engine/effect/FractalNoise.h"

#include <cmath>

namespace ZEPH
{
bool FractalNoise::init(std::int32_t tableSize, float amplitude, std::int32_t baseWavelength, float persistence,
                        std::int32_t octaves, std::uint32_t seed)
{
    m_ring.clear();
    m_nOctaves = 0;
    m_nState = seed;
    // A wavelength of 0 would divide every lookup by zero.
    if (tableSize <= 0 || baseWavelength < 1)
        return false;
    const auto size = static_cast<std::size_t>(tableSize);
    m_ring.assign(3 * size, 0.0f);
    m_nMask = (size & (size - 1)) == 0 ? static_cast<std::int64_t>(size) - 1 : 0;
    std::vector<float> drawn(size);
    for (std::size_t component = 0; component < 3; ++component)
    {
        for (float& r : drawn)
            r = static_cast<float>(static_cast<std::int32_t>(nextState() % 2001u) - 1000) * 0.001f;
        for (std::size_t i = 0; i < size; ++i)
        {
            const float before = drawn[(i + size - 1) % size];
            const float after = drawn[(i + 1) % size];
            m_ring[3 * i + component] = 0.25f * (before + after) + 0.5f * drawn[i];
        }
    }
    if (octaves > kMaxOctaves)
        return false;
    m_fAmplitude = std::fabs(amplitude);
    m_nBaseWavelength = baseWavelength;
    m_fPersistence = std::fabs(persistence);
    float weight = 1.0f;
    std::int32_t wavelength = m_nBaseWavelength;
    m_nOctaves = octaves < 0 ? 0 : octaves;
    for (std::int32_t i = 0; i < m_nOctaves; ++i)
    {
        m_weights[i] = weight;
        m_wavelengths[i] = wavelength;
        m_offsets[i] = static_cast<std::int32_t>(nextState() % 1023u);
        wavelength /= 2;
        if (wavelength < 1)
        {
            m_nOctaves = i + 1;
            break;
        }
        weight *= m_fPersistence;
    }
    float sum = 0.0f;
    for (std::int32_t i = 0; i < m_nOctaves; ++i)
        sum += m_weights[i];
    for (std::int32_t i = 0; i < m_nOctaves; ++i)
        m_weights[i] = m_weights[i] / sum * m_fAmplitude;
    return true;
}
}
