#include "engine/guiimage/GUIImageGeometry.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIRenderManager.h"

namespace ZEPH
{
void GUIImageset::DrawQuad(const QuadCorners& corners, const Rect& uv, const ColourRect& colours,
                           const Ref<Material>& material, Texture* texture1, const ColourRect& brightness,
                           std::int32_t mirrorType) const
{
    GUIRenderManager* renderManager = GUIRenderManager::Instance();
    if (m_pTexture == nullptr || renderManager == nullptr)
        return;
    if (mirrorType != MWT_HORIZONTAL && mirrorType != MWT_VERTICAL)
    {
        renderManager->AddQuad(corners[QC_TOP_LEFT], corners[QC_BOTTOM_RIGHT], corners[QC_BOTTOM_LEFT],
                               corners[QC_TOP_RIGHT], uv, colours, brightness, m_pTexture, texture1, material);
        return;
    }
    std::array<GUIImageGeometry::TexturedQuad, 2> quads;
    const std::size_t count = GUIImageGeometry::mirroredQuads(corners, uv, mirrorType, quads);
    for (std::size_t i = 0; i < count; ++i)
    {
        const QuadCorners& c = quads[i].corners;
        renderManager->AddQuad(c[QC_TOP_LEFT], c[QC_BOTTOM_RIGHT], c[QC_BOTTOM_LEFT], c[QC_TOP_RIGHT], quads[i].uv,
                               colours, brightness, m_pTexture, texture1, material);
    }
}

void GUIImageset::DrawQuad(const QuadCorners& corners, const Rect& uv, const ColourRect& colours,
                           std::int32_t materialType, Texture* texture1, const ColourRect& brightness,
                           std::int32_t mirrorType) const
{
    GUIRenderManager* renderManager = GUIRenderManager::Instance();
    if (m_pTexture == nullptr || renderManager == nullptr)
        return;
    DrawQuad(corners, uv, colours, renderManager->GetMaterial(materialType), texture1, brightness, mirrorType);
}
}
