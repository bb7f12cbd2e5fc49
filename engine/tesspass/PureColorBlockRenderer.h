#pragma once

#include "engine/math/Color.h"
#include "engine/memory/StlAllocator.h"
#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessQueuedRenderables.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class PureColorBlockRenderable;

// Draws every queued pure-colour renderable from one merged vertex buffer, in the block colour
// ("inColor") with the scene's fog. The merge is redone only when the set of queued renderables
// changes or an owner marks the pass dirty after rewriting its quads. The queue is an array: the
// check of an unchanged frame walks it whole, and a list's nodes lay wherever the heap had room.
class PureColorBlockRenderer
    : public TessPassBase,
      public TessQueuedRenderables<PureColorBlockRenderable,
                                   std::vector<PureColorBlockRenderable*, SA<PureColorBlockRenderable*>>>
{
public:
    // 16-bit indices address 65536 vertices: larger merges draw in calls of this many quads.
    static constexpr std::uint32_t QuadsPerDraw = 16384;

    PureColorBlockRenderer() = default;
    ~PureColorBlockRenderer();

    // The program and its "matWVP", "inColor" and "fogParam".
    void setShaderProgram(ShaderProgram* program);
    // One state with the depth test on (used to draw) and one with it off, from one descriptor.
    void setDepthStencilStates(const DepthStencilState::DepthStencilDesc& desc) { m_depthStates.init(desc); }

    void markDirty() { m_bDirty = true; }

    // The given view-projection, or the current camera's. Nothing while the queue is empty.
    void render(const Matrix4* viewProjection);

    // Merges the queue again when its set changed or it was marked dirty; true when it did.
    bool updateMergedBuffer();
    // The same for any order of the same renderables.
    static std::uint64_t hashQueue(const Renderables& renderables);
    std::int32_t getMergedQuads() const { return m_nTotalQuads; }

    // The far blocks' colour, (2/3, 2/3, 2/3, 2/3) at start; the script setter makes it opaque.
    static const Color& getBlockColor() { return s_blockColor; }
    static void setBlockLodColor(float r, float g, float b) { s_blockColor = Color(r, g, b, 1.0f); }

private:
    void merge();
    void makeIndexBuffer();
    void releaseMergedBuffers();

    std::int32_t m_nMatWVP = -1;
    std::int32_t m_nInColor = -1;
    std::int32_t m_nFogParam = -1;
    DepthStencilStatePair m_depthStates;
    bool m_bDirty = true;
    std::uint64_t m_nHash = 0;
    // One buffer a draw call, each from its own offset into the merged quads.
    std::vector<GPUBuffer*, SA<GPUBuffer*>> m_mergedBuffers;
    GPUBuffer* m_pIndexBuffer = nullptr;
    std::int32_t m_nTotalQuads = 0;
    // Kept between merges, so that a merge of the same size allocates nothing.
    std::vector<std::uint8_t, SA<std::uint8_t>> m_merged;

    static inline Color s_blockColor{2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f};
};
}
