// A window's drawing: the clip of a clipping window, the background, the widget's content, the
// draw list, and the effect queued last.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIRenderManager.h"

namespace ZEPH
{
void GUIWindow::Render()
{
    CPUTimerScope timer("GUIWindow::Render");
    if (IsSkippedInFrame())
        return;
    GUIRenderManager* render = GUIRenderManager::Instance();
    // An action moves the drawing away from the rectangle, which would cut it.
    const bool clips = m_bClipChild && !m_bPlayingAction && render != nullptr;
    if (clips)
    {
        m_bHadScissor = render->IsClipEnabled();
        m_savedScissor = render->GetClipRect();
        const Rect& own = GetUnclippedOuterRect();
        render->SetClipRect(m_bHadScissor ? Rect::intersect(own, m_savedScissor) : own);
    }
    OnBeforeDraw();
    DrawBackground();
    DrawSelf();
    // By index: a widget's drawing may change the list.
    for (std::size_t i = 0; i < m_drawList.size(); ++i)
        m_drawList[i]->Render();
    OnEndDraw();
    if (clips)
    {
        if (m_bHadScissor)
            render->SetClipRect(m_savedScissor);
        else
            render->ClearClipRect();
    }
}

void GUIWindow::DrawBackground()
{
    if (m_backgroundColor.a == 0.0f || m_materialImageset == nullptr)
        return;
    GUIRenderManager* render = GUIRenderManager::Instance();
    static const GUIString whitePixel("white_pixel");
    const GUIImage* image = m_materialImageset->GetImage(whitePixel);
    if (render == nullptr || image == nullptr)
        return;
    // Reused: a frame draws thousands of backgrounds. Main thread only.
    static ImageBufferList quads;
    quads.clear();
    const ColourRect noBrightness(Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The render manager draws quads without a scissor: the background is cut to the clip of a
    // clipping window above, unless an action moves it away from where the clip was taken.
    const Rect* clip = render->IsClipEnabled() && !m_bPlayingAction ? &render->GetClipRect() : nullptr;
    image->DrawImage(quads, GetUnclippedOuterRect(), ColourRect(m_backgroundColor), m_rotate, m_rotateY, m_rotateX,
                     clip, noBrightness, MWT_NONE, Vector2(1.0f, 1.0f));
    for (const ImageBuffer& quad : quads)
    {
        QuadCorners corners;
        for (std::size_t i = 0; i < corners.size(); ++i)
            corners[i] = m_actionMatrix.transformAffine(quad.corners[i]);
        m_materialImageset->DrawQuad(corners, quad.uv, quad.colours, render->GetBackgroundMaterial(), m_maskTexture,
                                     noBrightness, MWT_NONE);
    }
}

void GUIWindow::OnEndDraw()
{
    if (m_effect)
        QueueEffect();
}
}
