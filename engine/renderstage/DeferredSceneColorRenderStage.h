#pragma once

#include "engine/math/Matrix4.h"
#include "engine/memory/Ref.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/RenderStage.h"
#include "engine/renderstage/SceneColorFrame.h"

#include <memory>

namespace ZEPH
{
class Material;
class SSAOHelper;

// The deferred scene colour: the scene fills the G-buffer (made on the first frame drawn, and
// tried again every frame until it exists), one full-screen draw of "DeferredLighting" lights it
// into the scene colour target, and the tessellated objects and the "Effect" queue are then drawn
// forward on top, tested against the G-buffer's depth.
class DeferredSceneColorRenderStage : public RenderStage
{
public:
    static constexpr std::int32_t ID = 3;
    static constexpr std::int32_t PointLightCount = 4;

    DeferredSceneColorRenderStage();
    ~DeferredSceneColorRenderStage() override;

    void render() override;
    bool initialize() override;
    // Drops the material, the quad and the G-buffer; the next initialize builds them again.
    void destroy() override;

    void createDeferLightingMaterial();
    void createScreenQuad();

    Material* getLightingMaterial() const { return m_pLightingMaterial.get(); }
    const Matrix4& getInverseViewProjection() const { return m_inverseViewProjection; }
    bool isDeferredTargetsMade() const { return m_bDeferredTargetsMade; }
    const SceneColorFrame& frame() const { return m_frame; }

private:
    void releaseLighting();
    void bindLightingTextures();

    bool m_bDeferredTargetsMade = false;
    SceneColorFrame m_frame;
    std::unique_ptr<SSAOHelper> m_pSSAOHelper;
    ScreenQuad m_quad;
    Ref<Material> m_pLightingMaterial;
    Matrix4 m_inverseViewProjection;
};
}
