/*
 * Builds the tables behind the noise: a ring of smoothed pseudo-random values shared by table size
 * and seed, and for each noise the weight, wavelength and offset of the octaves that read it. init
 * takes the ring first, then continues the generator from the state the ring ended in, so the
 * offsets come out the same whether the ring was just made or found in the map.
 */
#include "engine/effect/FractalNoise.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace ZEPH
{
std::shared_ptr<const FractalNoise::Ring> FractalNoise::sharedRing(std::int32_t tableSize, std::uint32_t seed)
{
    // Layers prepare on loading threads too. Weak entries: a ring goes with its last noise, and
    // a dead entry is dropped when another ring is made, so outside seeds cannot pile up.
    static std::mutex lock;
    static std::map<std::pair<std::int32_t, std::uint32_t>, std::weak_ptr<const Ring>> rings;
    const std::lock_guard<std::mutex> held(lock);
    std::weak_ptr<const Ring>& entry = rings[{tableSize, seed}];
    if (std::shared_ptr<const Ring> ring = entry.lock())
        return ring;
    // The entry looked up above has expired too but must stay, since the new ring is assigned
    // through that reference below.
    for (auto it = rings.begin(); it != rings.end();)
        it = it->second.expired() && &it->second != &entry ? rings.erase(it) : std::next(it);
    auto ring = std::make_shared<Ring>();
    const auto size = static_cast<std::size_t>(tableSize);
    ring->values.assign(3 * size, 0.0f);
    std::uint32_t state = seed;
    std::vector<float> drawn(size);
    for (std::size_t component = 0; component < 3; ++component)
    {
        for (float& r : drawn)
        {
            state = stepState(state);
            // Gives -1 to 1 in steps of 0.001: a remainder of 1500 becomes 0.5.
            r = static_cast<float>(static_cast<std::int32_t>(state % 2001u) - 1000) * 0.001f;
        }
        for (std::size_t i = 0; i < size; ++i)
        {
            // Neighbours wrap round the ends, so the ring has no seam between its last and first
            // entries.
            const float before = drawn[(i + size - 1) % size];
            const float after = drawn[(i + 1) % size];
            ring->values[3 * i + component] = 0.25f * (before + after) + 0.5f * drawn[i];
        }
    }
    ring->stateAfter = state;
    entry = ring;
    return ring;
}

bool FractalNoise::init(std::int32_t tableSize, float amplitude, std::int32_t baseWavelength, float persistence,
                        std::int32_t octaves, std::uint32_t seed)
{
    m_ring.reset();
    m_nOctaves = 0;
    // A wavelength of 0 would divide every lookup by zero.
    if (tableSize <= 0 || baseWavelength < 1)
        return false;
    m_ring = sharedRing(tableSize, seed);
    m_nState = m_ring->stateAfter;
    const auto size = static_cast<std::int64_t>(tableSize);
    m_nMask = (size & (size - 1)) == 0 ? size - 1 : 0;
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
        // A wavelength of 5 gives octaves of 5, 2 and 1, then reaches 0, so the count stops at
        // three even if more were asked for.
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
    // With two octaves, persistence 0.5 and amplitude 3, the weights 1 and 0.5 sum to 1.5 and
    // become 2 and 1.
    for (std::int32_t i = 0; i < m_nOctaves; ++i)
        m_weights[i] = m_weights[i] / sum * m_fAmplitude;
    return true;
}
}
