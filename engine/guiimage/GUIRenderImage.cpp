#include "engine/guiimage/GUIRenderImage.h"

#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiimage/RenderImagePrepareEvent.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
GUIRenderImage::~GUIRenderImage() { releaseImageset(); }

void GUIRenderImage::releaseImageset()
{
    m_pImage = nullptr;
    m_quads.clear();
    if (m_pImageset == nullptr)
        return;
    if (GUIImagesetManager* manager = GUIImagesetManager::Instance())
        manager->pushbackReleaseImageset(m_pImageset);
    m_pImageset = nullptr;
}

void GUIRenderImage::SetImageName(const GUIString& name)
{
    if (s_bReleaseHiddenImages && !m_bActive && !name.empty())
    {
        m_pendingName = name;
        return;
    }
    if (name.sameUnits(m_imageName))
        return;
    m_pImage = nullptr;
    GUIString setName;
    GUIString imagePart;
    GUIImagesetManager::ParseImageString(name, setName, imagePart);
    m_imagePart = imagePart;
    if (!setName.sameUnits(m_imagesetName))
    {
        releaseImageset();
        m_imagesetName = setName;
        requestImageset();
    }
    else
        ResolveImage();
    m_imageName = name;
}

// Posts the set's prepare event once (whoever asks first), or without a running stream thread
// reads and loads it now.
void GUIRenderImage::requestImageset()
{
    GUIImagesetManager* manager = GUIImagesetManager::Instance();
    const FileResourceManager* files = FileResourceManager::Instance();
    if (m_imagesetName.empty() || manager == nullptr || files == nullptr)
        return;
    const String setName(m_imagesetName.c_str());
    if (!files->isResourceExist(setName, true))
        return;
    m_pImageset = manager->createImageset(setName, false);
    if (m_pImageset == nullptr)
        return;
    StreamThread* stream = StreamThread::Instance();
    if (stream != nullptr && stream->IsRunning())
    {
        if (!m_pImageset->isPreparing())
        {
            m_pImageset->setPreparing(true);
            stream->AddRequest(new RenderImagePrepareEvent(m_pImageset), false);
        }
        return;
    }
    if (!m_pImageset->isLoaded() && m_pImageset->prepare() && m_pImageset->load())
        m_pImage = m_pImageset->GetImage(m_imagePart);
    else
        ResolveImage();
}

void GUIRenderImage::SetActive(bool active)
{
    if (!s_bReleaseHiddenImages || active == m_bActive)
        return;
    m_bActive = active;
    if (active)
    {
        SetImageName(m_pendingName);
        return;
    }
    m_pendingName = m_imageName;
    SetImageName(GUIString());
}

void GUIRenderImage::ResolveImage()
{
    if (m_pImageset != nullptr && m_pImage == nullptr && m_pImageset->isLoaded())
        m_pImage = m_pImageset->GetImage(m_imagePart);
}

Vector2 GUIRenderImage::GetImageSize() const
{
    return m_pImage != nullptr ? Vector2(m_pImage->GetWidth(), m_pImage->GetHeight()) : Vector2(0.0f, 0.0f);
}

bool GUIRenderImage::BuildColouredQuads(const Rect& destination, std::uint32_t colour, float angleZ, float angleY,
                                        float angleX, const Rect* clip, std::int32_t mirrorType,
                                        std::uint32_t brightness)
{
    m_quads.clear();
    if (m_pImageset == nullptr || !m_pImageset->load())
        return false;
    ResolveImage();
    if (m_pImage == nullptr)
        return false;
    m_pImage->DrawImage(m_quads, destination, ColourRect::fromPacked(colour), angleZ, angleY, angleX, clip,
                        ColourRect::fromPacked(brightness), mirrorType, Vector2(1.0f, 1.0f));
    return !m_quads.empty();
}

bool GUIRenderImage::BuildFillQuads(const Rect& destination, std::uint32_t colour, std::int32_t fillType,
                                    const StretchOffset& insets, float angleZ, float angleY, float angleX,
                                    const Rect* clip, std::int32_t mirrorType, std::uint32_t brightness)
{
    if (m_pImageset == nullptr || !m_pImageset->isLoaded())
        return false;
    ResolveImage();
    if (m_pImage == nullptr)
        return false;
    m_quads.clear();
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
    default:
        break;
    }
    return !m_quads.empty();
}
}
