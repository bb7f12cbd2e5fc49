#pragma once

#include "engine/memory/Ref.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/RenderStage.h"

namespace ZEPH
{
class Material;
class RenderQueue;

// The "UI" render queue over the scene colour: straight into it after a depth clear, or, with
// the root's UI-stage blend on, into the fixed 1280 x 720 UI target that "Blend_UI" then lays
// over a copy of the scene. The bloom pass of the UI follows.
class UIRenderStage : public RenderStage
{
public:
    static constexpr std::int32_t ID = 6;

    UIRenderStage() : RenderStage(ID) {}
    ~UIRenderStage() override;

    void render() override;
    bool initialize() override;
    void destroy() override;

    Material* getBlendMaterial() const { return m_pBlendMaterial.get(); }

private:
    void renderBlended(RenderQueue& queue);

    ScreenQuad m_quad;
    Ref<Material> m_pBlendMaterial;
};
}
