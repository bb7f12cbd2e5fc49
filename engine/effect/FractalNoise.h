#pragma once

#include <cstdint>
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
    float getEntry(std::int32_t index, std::int32_t component) const { return m_ring[3 * index + component]; }
    std::int32_t getTableSize() const { return static_cast<std::int32_t>(m_ring.size() / 3); }

    bool m_bAbsolute = true;

private:
    // The step is a 32-bit unsigned product that wraps before the modulo, as the
    // tables of existing effects were made with.
    std::uint32_t nextState()
    {
        m_nState = (m_nState * 16807u) % 2147483647u;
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
    // Three floats an entry.
    std::vector<float> m_ring;
    // Table size - 1 when the size is a power of two, else 0.
    std::int64_t m_nMask = 0;
};
}
