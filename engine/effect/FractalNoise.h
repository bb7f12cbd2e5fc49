#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// Smooth noise of up to three components: a ring of random values per
// component, read by several octaves of halving wavelength whose weights add up
// to the amplitude.
class FractalNoise
{
public:
    static constexpr std::int32_t kMaxOctaves = 16;

    // False for a table size below 1 or a base wavelength below 1 (the table is
    // then empty), and for more than kMaxOctaves octaves (the new table stays,
    // the octaves do not).
    bool init(std::int32_t tableSize, float amplitude, std::int32_t baseWavelength, float persistence,
              std::int32_t octaves, std::uint32_t seed);
    // The first count (at most 3) components at x; zeros before init and for a
    // non-finite x.
    void getValue(float x, float* out, std::int32_t count) const;

    std::int32_t getOctaveCount() const { return m_nOctaves; }
    std::int32_t getOctaveOffset(std::int32_t octave) const { return m_offsets[octave]; }
    float getOctaveWeight(std::int32_t octave) const { return m_weights[octave]; }
    // Entry index of the ring, component 0..2.
    float getEntry(std::int32_t index, std::int32_t component) const
    {
        return m_ring->values[3 * index + component];
    }
    std::int32_t getTableSize() const
    {
        return m_ring != nullptr ? static_cast<std::int32_t>(m_ring->values.size() / 3) : 0;
    }

    bool m_bAbsolute = true;

private:
    // The ring of one table size and seed, never changed once made, and the generator's state
    // after drawing it, from which the octave offsets are drawn.
    struct Ring
    {
        std::vector<float> values;
        std::uint32_t stateAfter = 0;
    };

    // Every noise of one table size and seed shares one ring: a hundred lightning layers
    // then read one table that stays in cache rather than a hundred copies of it.
    static std::shared_ptr<const Ring> sharedRing(std::int32_t tableSize, std::uint32_t seed);
    static std::uint32_t stepState(std::uint32_t state) { return (state * 16807u) % 2147483647u; }

    // The step is a 32-bit unsigned product that wraps before the modulo, as the
    // tables of existing effects were made with.
    std::uint32_t nextState()
    {
        m_nState = stepState(m_nState);
        return m_nState;
    }

    std::uint32_t m_nState = 0;
    std::int32_t m_nBaseWavelength = 1;
    float m_fAmplitude = 0.0f;
    float m_fPersistence = 0.0f;
    std::int32_t m_nOctaves = 0;
    std::int32_t m_offsets[kMaxOctaves] = {};
    std::int32_t m_wavelengths[kMaxOctaves] = {};
    float m_weights[kMaxOctaves] = {};
    // Three floats an entry; null before init and after a refused size.
    std::shared_ptr<const Ring> m_ring;
    // Table size - 1 when the size is a power of two, else 0.
    std::int64_t m_nMask = 0;
};

// Inline: the lightning looks up every inner point of every bolt at each regeneration.
inline void FractalNoise::getValue(float x, float* out, std::int32_t count) const
{
    count = count < 0 ? 0 : (count > 3 ? 3 : count);
    float sum[3] = {0.0f, 0.0f, 0.0f};
    if (m_ring != nullptr && std::isfinite(x))
    {
        const float* ring = m_ring->values.data();
        const auto size = static_cast<std::int64_t>(m_ring->values.size() / 3);
        for (std::int32_t octave = 0; octave < m_nOctaves; ++octave)
        {
            // Finite: x is, and the wavelength is at least 1.
            const float b = x / static_cast<float>(m_wavelengths[octave]) + static_cast<float>(m_offsets[octave]);
            // Truncated in 64 bits: x is outside input and may be far beyond the int range.
            const float whole = std::trunc(b);
            const float f = b - whole;
            const std::int64_t c = std::fabs(whole) < 9.0e18f ? static_cast<std::int64_t>(whole) : 0;
            // A ring of a power-of-two size (the lightning's 256) wraps by a mask, negative
            // indices included.
            std::int64_t k = m_nMask != 0 ? c & m_nMask : c % size;
            if (k < 0)
                k += size;
            const float* first = ring + 3 * k;
            const float* second = k + 1 == size ? ring : first + 3;
            const float weight = m_weights[octave];
            for (std::int32_t j = 0; j < count; ++j)
            {
                const float v = (1.0f - f) * first[j] + f * second[j];
                sum[j] += (m_bAbsolute ? std::fabs(v) : v) * weight;
            }
        }
    }
    for (std::int32_t j = 0; j < count; ++j)
        out[j] = sum[j];
}
}
