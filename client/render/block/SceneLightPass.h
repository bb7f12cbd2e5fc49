#pragma once

#include "client/render/block/BlockVertex.h"
#include "client/render/block/RenderBlock.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace QUADRON
{
// What the scene light reads of the engine: the light mode and the scene's lights. A section
// build reads them once for all its blocks.
struct SceneLightSource
{
    std::int32_t mode;
    const ZEPH::SceneManager::LightBlock* lights;

    static SceneLightSource current();
};

// The scene's light over the vertices of one block, its settings (light mode, the scene's
// lights, the emission raise) read once: each quad turns it toward its normal, then every
// vertex's colour words take it. The four colour channels are worked out as the lanes of one
// vector, with the scalar encodings' operations in their order, so the bytes are theirs.
class SceneLightPass
{
public:
    explicit SceneLightPass(const RenderBlock& context)
        : SceneLightPass(context, SceneLightSource::current())
    {
    }
    // Inline: a section build makes one for every cube.
    SceneLightPass(const RenderBlock& context, const SceneLightSource& source)
        : m_nMode(source.mode), m_lights(*source.lights),
          m_nRaise(std::min(static_cast<int>((context.noLightData ? 0.0f : 0.5f) * 10.0f), 127))
    {
        const bool withBlockLight = m_nMode == 0 || m_nMode == 1;
        const float weight = withBlockLight ? 1.0f : 0.0f;
        m_blockWeight = Float4{weight, weight, weight, 0.0f};
        m_bClearBlockLight = withBlockLight;
    }

    // The light toward the normal bytes of the vertices that follow.
    void turnTo(const std::uint8_t* normal);
    // The light turnTo left, as words; turnTo again from them, for the same normal while the
    // light mode and the scene lights are as they were.
    void turnedFactor(std::uint32_t (&factor)[4]) const { std::memcpy(factor, &m_factor, sizeof factor); }
    void turnToKnown(const std::uint8_t* normal, const std::uint32_t (&factor)[4])
    {
        std::memcpy(m_normal, normal, sizeof m_normal);
        m_bTurned = true;
        std::memcpy(&m_factor, factor, sizeof m_factor);
    }
    // The corner's light times the block's colour, encoded (the sky part into the colour
    // words, block light into its bytes), then lit.
    // Inline: it runs for every vertex of a block, and its vectors stay in registers.
    void write(BlockVertex& vertex, const RenderBlock::CornerLight& light, const float (&multiplier)[4]) const;
    // A vertex's encoded colour lit in place, its emission raised; turned to its normal first
    // when that differs from the last.
    void apply(BlockVertex& vertex, ZEPH::BlockVertexLayout layout);
    // Saturates: the emission code is at most 254.
    std::uint8_t raisedEmission(std::uint8_t emission) const;

    // Bit for bit, what write's bytes depend on besides its arguments: the light toward the
    // current normal, the block light weights, whether block light is cleared.
    using Words = std::uint32_t __attribute__((vector_size(16)));
    struct WriteKey
    {
        Words factor;
        Words blockWeight;
        bool clearBlockLight;
    };
    WriteKey writeKey() const { return {Words(m_factor), Words(m_blockWeight), m_bClearBlockLight}; }

private:
    using Float4 = float __attribute__((vector_size(16)));
    using Int4 = std::int32_t __attribute__((vector_size(16)));

    // BlockVertexCodes' trunc(value * 255 + 0.5) clamped to 0..hi, on every lane.
    static Int4 codesOf(Float4 value, float hi);
    void finish(BlockVertex& vertex, Int4 words, Int4 blockLight) const;

    std::int32_t m_nMode;
    const ZEPH::SceneManager::LightBlock& m_lights;
    int m_nRaise;
    // The light of each channel toward the current normal; the alpha lane keeps its word.
    Float4 m_factor{1.0f, 1.0f, 1.0f, 1.0f};
    // 1 on the colour lanes where block light adds to the sky part, else 0.
    Float4 m_blockWeight{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bClearBlockLight = false;
    bool m_bTurned = false;
    std::uint8_t m_normal[3] = {0, 0, 0};
};

inline SceneLightPass::Int4 SceneLightPass::codesOf(Float4 value, float hi)
{
    Float4 scaled = value * 255.0f + 0.5f;
    const Float4 low{0.0f, 0.0f, 0.0f, 0.0f};
    const Float4 high{hi, hi, hi, hi};
    scaled = scaled > low ? scaled : low;
    scaled = scaled >= high ? high : scaled;
    return __builtin_convertvector(scaled, Int4);
}

[[gnu::always_inline]] inline void SceneLightPass::write(BlockVertex& vertex, const RenderBlock::CornerLight& light,
                                                         const float (&multiplier)[4]) const
{
    const Float4 colour{multiplier[0], multiplier[1], multiplier[2], multiplier[3]};
    // The alpha lane: the colour's alpha alone.
    const Float4 sky{light.s, light.s, light.s, 1.0f};
    const Float4 block{light.r, light.g, light.b, 0.0f};
    finish(vertex, codesOf(sky * colour, 65535.0f), codesOf(block * colour, 255.0f));
}

// Inlined into both callers: it runs for every vertex, and its vector arguments would
// otherwise go through memory.
[[gnu::always_inline]] inline void SceneLightPass::finish(BlockVertex& vertex, Int4 words, Int4 blockLight) const
{
    // Decoded as float(code) / 255, lit, encoded again: the colour words keep the rounding of
    // their first encoding.
    const Float4 sky = __builtin_convertvector(words, Float4) / 255.0f;
    const Float4 block = __builtin_convertvector(blockLight, Float4) / 255.0f;
    const Int4 lit = codesOf(m_factor * (sky + block * m_blockWeight), 65535.0f);
    vertex.red = std::uint16_t(lit[0]);
    vertex.green = std::uint16_t(lit[1]);
    vertex.blue = std::uint16_t(lit[2]);
    vertex.alpha = std::uint16_t(words[3]);
    if (m_bClearBlockLight)
    {
        vertex.blockLightR = 0;
        vertex.blockLightG = 0;
        vertex.blockLightB = 0;
        vertex.zero = 0;
        return;
    }
    vertex.blockLightR = std::uint8_t(blockLight[0]);
    vertex.blockLightG = std::uint8_t(blockLight[1]);
    vertex.blockLightB = std::uint8_t(blockLight[2]);
}
}
