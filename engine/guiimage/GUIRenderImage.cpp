/*
 * Turns an image name into quads and draws them for a window. A name is split into a set and an
 * image part; the set is requested at once, but the image pointer is filled only when the set is
 * loaded, so each draw resolves it again before making quads. The pointer counts only while the
 * set's images version equals the one stored at the lookup. Giving up a set first drops the
 * pointer and the quads, as both refer to it.
 */
#include "engine/guiimage/GUIRenderImage.h"

#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiimage/ImageQuadRender.h"
#include "engine/guiimage/RenderImagesetRequest.h"

namespace ZEPH
{
GUIRenderImage::~GUIRenderImage() { releaseImageset(); }

void GUIRenderImage::releaseImageset()
{
    m_pImage = nullptr;
    m_quads.clear();
    releaseRenderImageset(m_pImageset);
}

void GUIRenderImage::SetImageName(const GUIString& name)
{
    // SetActive hides by passing an empty name after clearing m_bActive, so an empty name has to
    // get past this test or the set would be kept.
    if (s_bReleaseHiddenImages && !m_bActive && !name.empty())
    {
        m_pendingName = name;
        return;
    }
    if (name.sameUnits(m_imageName))
        return;
    // Clearing the pointer makes ResolveImage look up the new part even when the set stays the
    // same and its version has not moved.
    m_pImage = nullptr;
    GUIString setName;
    GUIString imagePart;
    GUIImagesetManager::ParseImageString(name, setName, imagePart);
    m_imagePart = imagePart;
    // Another image of the same set keeps the reference already held and needs no new request.
    if (!setName.sameUnits(m_imagesetName))
    {
        releaseImageset();
        m_imagesetName = setName;
        m_pImageset = requestRenderImageset(m_imagesetName);
    }
    ResolveImage();
    m_imageName = name;
}

void GUIRenderImage::SetActive(bool active)
{
    if (!s_bReleaseHiddenImages || active == m_bActive)
        return;
    // The flag changes before SetImageName runs: on showing, a flag still false would only park
    // the name in m_pendingName again.
    m_bActive = active;
    if (active)
    {
        SetImageName(m_pendingName);
        return;
    }
    // Saved first, because the call below overwrites m_imageName.
    m_pendingName = m_imageName;
    SetImageName(GUIString());
}

void GUIRenderImage::ResolveImage()
{
    // The set may have undefined the image (freeing it) or defined the name anew since.
    if (m_pImage != nullptr && m_pImageset->GetImagesVersion() != m_nImagesVersion)
        m_pImage = nullptr;
    if (m_pImageset != nullptr && m_pImage == nullptr && m_pImageset->isLoaded())
    {
        m_pImage = m_pImageset->GetImage(m_imagePart);
        m_nImagesVersion = m_pImageset->GetImagesVersion();
    }
}

const GUIImage* GUIRenderImage::GetImage() const
{
    // An outdated pointer is detected by version and never followed; the new lookup is left to
    // ResolveImage.
    return m_pImage != nullptr && m_pImageset->GetImagesVersion() == m_nImagesVersion ? m_pImage : nullptr;
}

Vector2 GUIRenderImage::GetImageSize() const
{
    const GUIImage* image = GetImage();
    return image != nullptr ? Vector2(image->GetWidth(), image->GetHeight()) : Vector2(0.0f, 0.0f);
}

bool GUIRenderImage::DrawColoured(const GUIImageWindow* window, const Rect& destination, std::uint32_t colour,
                                  float angleZ, float angleY, float angleX, const Rect* clip, std::int32_t mirrorType,
                                  std::uint32_t brightness)
{
    m_quads.clear();
    // A file gone after the existence check would be read and logged again every frame.
    if (m_pImageset == nullptr || m_pImageset->isFileMissing() || !m_pImageset->load())
        return false;
    ResolveImage();
    if (m_pImage == nullptr)
        return false;
    m_pImage->DrawImage(m_quads, destination, ColourRect::fromPacked(colour), angleZ, angleY, angleX, clip,
                        ColourRect::fromPacked(brightness), mirrorType, Vector2(1.0f, 1.0f));
    if (window != nullptr)
        Render(*window);
    return !m_quads.empty();
}

bool GUIRenderImage::DrawFill(const GUIImageWindow* window, const Rect& destination, std::uint32_t colour,
                              std::int32_t fillType, const StretchOffset& insets, float angleZ, float angleY,
                              float angleX, const Rect* clip, std::int32_t mirrorType, std::uint32_t brightness)
{
    if (m_pImageset == nullptr || !m_pImageset->isLoaded())
        return false;
    ResolveImage();
    if (m_pImage == nullptr)
        return false;
    m_quads.clear();
    if (window == nullptr)
        return false;
    switch (fillType)
    {
    case FT_TOP_BOTTOM:
        m_pImage->DrawStretchImageTB(m_quads, destination, colour, angleZ, angleY, angleX, clip, insets, brightness,
                                     mirrorType);
        break;
    case FT_LEFT_RIGHT:
        m_pImage->DrawStretchImageLR(m_quads, destination, colour, angleZ, angleY, angleX, clip, insets, brightness,
                                     mirrorType);
        break;
    case FT_NINE_GRID:
        m_pImage->DrawStretchImage(m_quads, destination, colour, angleZ, angleY, angleX, clip, insets, brightness,
                                   mirrorType);
        break;
    // No quads are made, so Render has nothing to draw and the result is false.
    default:
        break;
    }
    Render(*window);
    return !m_quads.empty();
}

void GUIRenderImage::Render(const GUIImageWindow& window) const { renderImageQuads(m_quads, window, true); }
}
