#pragma once

#include "client/render/block/BlockVertex.h"
#include "client/render/block/RenderBlock.h"
#include "engine/scenerender/SceneManager.h"

#include <cstdint>

namespace QUADRON
{
// The scene's light over the vertices of one block, its settings (light mode, the scene's
// lights, the emission raise) read once: each quad turns it toward its normal, then every
// vertex's colour words take it. The four colour channels are worked out as the lanes of one
// vector, with the scalar encodings' operations in their order, so the bytes are theirs.
class SceneLightPass
{
public:
    explicit SceneLightPass(const RenderBlock& context);

    // The light toward the normal bytes of the vertices that follow.
    void turnTo(const std::uint8_t* normal);
    // The corner's light times the block's colour, encoded (the sky part into the colour
    // words, block light into its bytes), then lit.
    void write(BlockVertex& vertex, const RenderBlock::CornerLight& light, const float (&multiplier)[4]) const;
    // A vertex's encoded colour lit in place, its emission raised; turned to its normal first
    // when that differs from the last.
    void apply(BlockVertex& vertex, ZEPH::BlockVertexLayout layout);
    // Saturates: the emission code is at most 254.
    std::uint8_t raisedEmission(std::uint8_t emission) const;

private:
    using Float4 = float __attribute__((vector_size(16)));
    using Int4 = std::int32_t __attribute__((vector_size(16)));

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
}
