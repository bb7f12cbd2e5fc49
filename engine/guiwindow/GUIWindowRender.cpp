// A window's drawing: the clip of a clipping window, the background, the widget's content, the
// draw list, and the effect queued last.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindowFramePrefetch.h"

#include <cstring>
#include <type_traits>

namespace ZEPH
{
namespace
{
// Whether the values are the same bit for bit: one wide comparison instead of one a component,
// and the same bits build the same quad (a value that compares equal but differs, as -0 does
// from 0, is built again).
template <typename T>
bool sameBits(const T& a, const T& b)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0, "floats without padding");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}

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
    {
        GUIWindowFramePrefetch::prefetchAhead<GUIWindowFramePrefetch::RenderLines>(m_drawList, i);
        m_drawList[i]->Render();
    }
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
    const GUIImage* image = BackgroundImage();
    if (render == nullptr || image == nullptr)
        return;
    // The render manager draws quads without a scissor: the background is cut to the clip of a
    // clipping window above, unless an action moves it away from where the clip was taken.
    const Rect* clip = render->IsClipEnabled() && !m_bPlayingAction ? &render->GetClipRect() : nullptr;
    const Rect& area = GetUnclippedOuterRect();
    const Vector3 rotation(m_rotateX, m_rotateY, m_rotate);
    static constexpr ColourRect noBrightness(Color(0.0f, 0.0f, 0.0f, 0.0f));
    BackgroundQuad& built = m_background;
    if (!built.valid || built.image != image || !sameBits(built.imageUV, image->GetUV()) ||
        !sameBits(built.imageOffset, image->GetOffset()) || !sameBits(built.area, area) ||
        !sameBits(built.rotation, rotation) || built.clipped != (clip != nullptr) ||
        (clip != nullptr && !sameBits(built.clip, *clip)))
    {
        // Reused: a frame may rebuild thousands of backgrounds. Main thread only.
        static ImageBufferList quads;
        quads.clear();
        image->DrawImage(quads, area, ColourRect(m_backgroundColor), m_rotate, m_rotateY, m_rotateX, clip,
                         noBrightness, MWT_NONE, Vector2(1.0f, 1.0f));
        built.valid = true;
        built.image = image;
        built.imageUV = image->GetUV();
        built.imageOffset = image->GetOffset();
        built.area = area;
        built.rotation = rotation;
        built.clipped = clip != nullptr;
        built.clip = clip != nullptr ? *clip : Rect();
        built.drawn = !quads.empty();
        if (built.drawn)
        {
            built.corners = quads.front().corners;
            built.uv = quads.front().uv;
        }
    }
    if (!built.drawn)
        return;
    QuadCorners corners = built.corners;
    if (m_bPlayingAction && m_bUseActionMatrix)
        for (Vector3& corner : corners)
            corner = m_actionMatrix.transformAffine(corner);
    // What the imageset's DrawQuad does with an unmirrored quad, without its mirror split.
    if (Texture* texture = m_materialImageset->GetTexture())
        render->AddQuad(corners, built.uv, ColourRect(m_backgroundColor), noBrightness, texture, m_maskTexture,
                        render->GetBackgroundMaterial());
}

const GUIImage* GUIWindow::BackgroundImage()
{
    // A look-up by name per window per frame costs as much as the rest of the background.
    BackgroundQuad& built = m_background;
    const std::uint32_t version = m_materialImageset->GetImagesVersion();
    if (built.whitePixelKept && built.whitePixelVersion == version)
        return built.whitePixel;
    static const GUIString whitePixel("white_pixel");
    static const GUIString chinaVariant("white_pixel_china");
    built.whitePixel = m_materialImageset->GetImage(whitePixel);
    built.whitePixelVersion = version;
    built.whitePixelKept = !m_materialImageset->IsImageDefined(chinaVariant);
    return built.whitePixel;
}

void GUIWindow::OnEndDraw()
{
    if (m_effect)
        QueueEffect();
}
}
