/*
 * Passes an imageset's quads to the GUI render manager, always with the set's own texture as the
 * first one. The overload taking a material type only looks the material up and forwards to the
 * other, which decides between one quad and a mirrored pair.
 */
#include "engine/guiimage/GUIImageGeometry.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
// Quads go to the render manager whole: a record lists its corners in this order too.
static_assert(QC_TOP_LEFT == 0 && QC_BOTTOM_RIGHT == 1 && QC_BOTTOM_LEFT == 2 && QC_TOP_RIGHT == 3);

void GUIImageset::DrawQuad(const QuadCorners& corners, const Rect& uv, const ColourRect& colours,
                           const Ref<Material>& material, Texture* texture1, const ColourRect& brightness,
                           std::int32_t mirrorType) const
{
    GUIRenderManager* renderManager = GUIRenderManager::Instance();
    if (m_pTexture == nullptr || renderManager == nullptr)
        return;
    // Any value other than the two mirror types, unknown ones included, draws the quad whole.
    if (mirrorType != MWT_HORIZONTAL && mirrorType != MWT_VERTICAL)
    {
        renderManager->AddQuad(corners, uv, colours, brightness, m_pTexture, texture1, material);
        return;
    }
    // Room for the two halves; only the first count entries are drawn, both with the same colours
    // and brightness.
    std::array<GUIImageGeometry::TexturedQuad, 2> quads;
    const std::size_t count = GUIImageGeometry::mirroredQuads(corners, uv, mirrorType, quads);
    for (std::size_t i = 0; i < count; ++i)
    {
        renderManager->AddQuad(quads[i].corners, quads[i].uv, colours, brightness, m_pTexture, texture1, material);
    }
}

void GUIImageset::DrawQuad(const QuadCorners& corners, const Rect& uv, const ColourRect& colours,
                           std::int32_t materialType, Texture* texture1, const ColourRect& brightness,
                           std::int32_t mirrorType) const
{
    GUIRenderManager* renderManager = GUIRenderManager::Instance();
    // Checked here as well because GetMaterial is called on the render manager before the other
    // overload makes its own check.
    if (m_pTexture == nullptr || renderManager == nullptr)
        return;
    DrawQuad(corners, uv, colours, renderManager->GetMaterial(materialType), texture1, brightness, mirrorType);
}
}
