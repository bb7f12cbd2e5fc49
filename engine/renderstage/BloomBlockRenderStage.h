#pragma once

#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/FullScreenPass.h"
#include "engine/renderstage/RenderStage.h"

namespace ZEPH
{
// The bloom of the glowing blocks: for a pending frame the scene colour is fetched into the
// block-bloom target, bloomed over the scene colour there with the root's block-bloom
// parameters, and copied back. Nothing asks for such a frame yet, so every frame draws nothing.
class BloomBlockRenderStage : public RenderStage
{
public:
    static constexpr std::int32_t ID = 4;

    BloomBlockRenderStage() : RenderStage(ID) {}
    ~BloomBlockRenderStage() override;

    void render() override;
    bool initialize() override;
    void destroy() override;

    // Asks for one pass in the next frame.
    void setPending() { m_bPending = true; }
    bool isPending() const { return m_bPending; }
    bool isTargetMade() const { return m_bTargetMade; }
    Material* getMaterial() const { return m_pass.material.get(); }

private:
    bool m_bPending = false;
    bool m_bTargetMade = false;
    ScreenQuad m_quad;
    FullScreenPass m_pass;
};
}
