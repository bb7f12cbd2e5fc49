/*
 * Shows a picture from one of three sources: the hexagon block, a texture held in m_pTexture, or
 * the named image with its overlay; DrawSelf checks them in that order. SetImage and the url path
 * both go through UseTextureFile for a file, which loads it at once or through the stream thread,
 * and FinishTexture completes either way. m_imageName is both the name reported and the guard
 * against setting the same picture twice, so emptying it lets a name be set again. Urls are polled
 * from UpdateSelf.
 */
#include "engine/guiwidget/GUIStaticImage.h"

#include "engine/config/GlobalProperty.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIHexagonProperty.h"
#include "engine/guiwidget/GUIStaticImageEvent.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/AsyncImageLoader.h"
#include "engine/thread/StreamThread.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

constexpr Row kStaticImageRows[] = {
    {"ImageName", KindImage},         {"HexgonTopImage", KindImage},        {"HexgonTopColor", KindColour},
    {"HexgonSideImage", KindImage},   {"HexgonSideColor", KindColour},      {"HexgonOverlayerImage", KindImage},
    {"HexgonOverlayerColor", KindColour}, {"MirroredWrappingType", KindMirroredWrapping},
};

constexpr std::uint32_t ImageTextureUsage = 4;
// Stands as the image manager's entry for an address until a file name replaces it; UpdateSelf
// waits while it reads this.
const char* const Downloading = "downloading";

bool resourceExists(const String& name)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    return files != nullptr && !name.empty() && files->isResourceExist(name, true);
}

// The "_china.png" twin of a ".png" name where the "IsChina" global property asks for it and the
// twin exists; else the name.
String chinaTwinOf(const String& name)
{
    const GlobalProperty* properties = GlobalProperty::Instance();
    constexpr std::string_view png = ".png";
    if (properties == nullptr || !properties->getBoolProperty("IsChina"))
        return name;
    // The last ".png" is the one replaced: icon.png becomes icon_china.png.
    const std::size_t at = name.rfind(png.data());
    if (at == String::npos)
        return name;
    String twin = name;
    twin.replace(at, png.size(), "_china.png");
    return resourceExists(twin) ? twin : name;
}

bool streamRunning()
{
    const StreamThread* stream = StreamThread::Instance();
    // The loader is checked as well, because RequestTextureLoad uses its instance without a null
    // test.
    return stream != nullptr && stream->IsRunning() && AsyncImageLoader::Instance() != nullptr;
}
}

GUIStaticImage::GUIStaticImage(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
}

GUIStaticImage::~GUIStaticImage()
{
    // Whatever could still call back is cut loose: the texture's load, the download wait, and
    // anything else the loader has queued for this window. The wait is not deleted here, as the
    // stream has it.
    ReleaseHeldTexture();
    if (m_pDownloadWait != nullptr)
        m_pDownloadWait->ForgetOwner();
    if (AsyncImageLoader* loader = AsyncImageLoader::Instance())
        loader->cancelOwner(this);
}

void GUIStaticImage::ReleaseHeldTexture()
{
    if (m_pTexture == nullptr)
        return;
    // Cancelled before the texture is given back, since the load's callbacks capture this and read
    // m_pTexture. m_imageName is left alone, which SetImage relies on: it stores the new name
    // first.
    if (AsyncImageLoader* loader = AsyncImageLoader::Instance())
        loader->cancel(this, m_pTexture->getName(), true);
    TextureManager::giveBack(m_pTexture);
    m_pTexture = nullptr;
    m_bTextureUnreadable = false;
}

// Goes further than ReleaseHeldTexture: the manager is asked to destroy the texture, and the name
// is emptied so that setting the same one loads again.
void GUIStaticImage::ReleaseTexture()
{
    if (m_pTexture != nullptr)
    {
        if (AsyncImageLoader* loader = AsyncImageLoader::Instance())
            loader->cancel(this, m_pTexture->getName(), true);
        if (TextureManager* textures = TextureManager::Instance())
            textures->destroyTexture(m_pTexture);
        else
            TextureManager::giveBack(m_pTexture);
        m_pTexture = nullptr;
        m_bTextureUnreadable = false;
    }
    m_imageName = GUIString();
}

void GUIStaticImage::SetImage(const GUIString& name)
{
    if (name == m_imageName)
        return;
    m_imageName = name;
    ReleaseHeldTexture();
    // The newest name wins: an earlier wait would show its picture over this one.
    if (m_pDownloadWait != nullptr)
    {
        m_pDownloadWait->ForgetOwner();
        m_pDownloadWait = nullptr;
    }
    const String file(name.c_str());
    // Tried in turn: a resource file, a texture the manager already holds under that name, then a
    // named image, with a wait queued if a download starts.
    if (resourceExists(file))
    {
        const String chosen = chinaTwinOf(file);
        // The twin's name is kept, so the ImageName property reports the file in use.
        m_imageName = chosen.c_str();
        UseTextureFile(chosen, false);
    }
    else if (!UseHeldTexture(file))
    {
        m_image.SetImageName(name);
        if (m_download.download(file))
            WaitForDownload(name);
    }
    Invalidate();
}

bool GUIStaticImage::UseHeldTexture(const String& name)
{
    TextureManager* textures = TextureManager::Instance();
    // The manager holds only textures.
    auto* held = textures != nullptr ? static_cast<Texture*>(textures->getByName(name)) : nullptr;
    if (held == nullptr)
        return false;
    // This window's own reference, returned through giveBack in ReleaseHeldTexture.
    held->addRef();
    m_pTexture = held;
    FinishTexture();
    return true;
}

void GUIStaticImage::WaitForDownload(const GUIString& name)
{
    // An empty name lets SetImage with this same name through its equality test later on.
    m_imageName = GUIString();
    StreamThread* stream = StreamThread::Instance();
    if (stream == nullptr || !stream->IsRunning())
        return;
    // The stream has the wait once AddRequest accepts it; from then on this pointer serves to make
    // the wait forget its owner.
    m_pDownloadWait = new GUIStaticImageEvent(this, name);
    // A thread that is stopping takes nothing; one that answers at once has deleted the wait,
    // which cleared the pointer.
    if (stream->AddRequest(m_pDownloadWait, false) == 0 && m_pDownloadWait != nullptr)
        delete m_pDownloadWait;
}

// m_pTexture is overwritten, so the callers release the held one first. A texture already loaded
// is used at once; otherwise the stream loads it, and without a running stream it is read here,
// blocking the caller.
void GUIStaticImage::UseTextureFile(const String& name, bool cacheFile)
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return;
    m_pTexture = textures->createTexture(name, ImageTextureUsage, cacheFile ? Texture::LT_OUTSIDE : Texture::LT_RESOURCE,
                                         false, false);
    if (m_pTexture == nullptr)
        return;
    if (m_pTexture->isLoaded())
        FinishTexture();
    else if (streamRunning())
        RequestTextureLoad();
    else if (m_pTexture->prepare() && m_pTexture->load())
        FinishTexture();
    else
    {
        ZEPH_LOG_ERROR("GUIStaticImage: the texture %s cannot be read", name.c_str());
        const GUIString failed = m_imageName;
        ReleaseHeldTexture();
        // The name stays: setting it again does nothing, as after a failed load on the stream.
        m_imageName = failed;
    }
}

void GUIStaticImage::FinishTexture()
{
    if (!m_pTexture->isLoaded() && !m_pTexture->load())
        return;
    GUIImagesetManager::applyImageSampler(*m_pTexture);
    m_image.SetImageName(GUIString());
}

// Both steps first check that the image still holds an unloaded texture of that name: a
// texture replaced or released meanwhile is left alone (releasing cancels the load first).
void GUIStaticImage::RequestTextureLoad()
{
    // Copied, so that the callbacks can tell whether the texture held later is still the one
    // requested. The second callback prepares and has to run before the first, which finishes the
    // texture or, if the flag says preparing failed, clears it.
    const String name = m_pTexture->getName();
    AsyncImageLoader::Instance()->request(
        this, name,
        [this, name](String&) {
            if (m_pTexture == nullptr || m_pTexture->getName() != name)
                return true;
            if (m_bTextureUnreadable)
                ClearAfterFailedLoad();
            else
                FinishTexture();
            return true;
        },
        [this, name](String&) {
            if (m_pTexture != nullptr && !m_pTexture->isLoaded() && m_pTexture->getName() == name &&
                !m_pTexture->prepare())
                m_bTextureUnreadable = true;
            return true;
        });
}

// m_imageName is emptied, so a later SetImage with the same name tries again.
void GUIStaticImage::ClearAfterFailedLoad()
{
    // As SetImage with an empty name, without cancelling the load that is answering now.
    TextureManager::giveBack(m_pTexture);
    m_pTexture = nullptr;
    m_bTextureUnreadable = false;
    m_imageName = GUIString();
    m_image.SetImageName(GUIString());
    Invalidate();
}

void GUIStaticImage::SetImageUrl(const GUIString& url)
{
    // An empty url forgets the address; the picture on show stays.
    if (url.empty())
    {
        m_imageUrl = GUIString();
        return;
    }
    // An "https" address stays as it is: the image manager fetches it with the peer verified.
    const String address(url.c_str());
    // Addresses without "http" and those containing ".gif" are ignored, and the earlier url is
    // kept.
    if (address.find("http") == String::npos || address.find(".gif") != String::npos)
        return;
    ImageManager* images = ImageManager::Instance();
    if (images == nullptr)
        return;
    const String entry = images->getImageName(address);
    if (url == m_imageUrl && m_imageName == entry.c_str())
        return;
    m_imageUrl = url;
    if (entry.empty())
    {
        // The marker goes in before the download starts: set later, it could overwrite a result
        // that came at once. It also keeps a second image with the same address from starting
        // another download, as the entry is no longer empty.
        images->setImageName(address, Downloading);
        images->downloadImage(address);
    }
    m_bUrlPending = true;
}

void GUIStaticImage::UpdateSelf(std::uint32_t elapsed)
{
    GUIWindow::UpdateSelf(elapsed);
    if (!m_bUrlPending)
        return;
    const ImageManager* images = ImageManager::Instance();
    if (images == nullptr)
        return;
    const String entry = images->getImageName(String(m_imageUrl.c_str()));
    if (entry.empty() || entry == Downloading)
        return;
    LoadFromCacheFile((images->getCacheDirectory() + entry).c_str());
    // Cleared whether or not the file could be read, so a bad file is not tried again every frame.
    m_bUrlPending = false;
}

// Unlike SetImage, this does no resource lookup, takes no twin and has no named image to fall back
// on.
void GUIStaticImage::LoadFromCacheFile(const GUIString& path)
{
    if (path == m_imageName)
        return;
    m_imageName = path;
    ReleaseHeldTexture();
    UseTextureFile(String(path.c_str()), true);
}

void GUIStaticImage::SetOverlayImage(const GUIString& name)
{
    if (name != m_overlayName)
    {
        m_overlayName = name;
        if (!resourceExists(String(name.c_str())))
            m_overlay.SetImageName(name);
    }
    Invalidate();
}

void GUIStaticImage::SetHexagonImage(const GUIString& top, const GUIString& side)
{
    m_hexagon.SetImageName(top);
    m_hexagon.SetImageSideName(side);
}

void GUIStaticImage::SetHexagonTopColor(const Color& colour)
{
    HexagonProperty::setColours(m_hexagon, &colour, nullptr, nullptr);
}

void GUIStaticImage::SetHexagonSideColor(const Color& colour)
{
    HexagonProperty::setColours(m_hexagon, nullptr, &colour, nullptr);
}

bool GUIStaticImage::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::ImageName: SetImage(value); return true;
    case P::MirroredWrappingType: readMirroredWrapping(value, m_mirroredWrapping); return true;
    default: return HexagonProperty::set(m_hexagon, id, value) || GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIStaticImage::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    if (GUIWindow::GetProperty(name, value))
        return true;
    const std::int32_t id = idOf(name);
    switch (id)
    {
    case P::ImageName: value = m_imageName; return true;
    case P::MirroredWrappingType: value = mirroredWrappingName(m_mirroredWrapping); return true;
    default: return HexagonProperty::get(m_hexagon, id, value);
    }
}

void GUIStaticImage::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kStaticImageRows);
}

bool GUIStaticImage::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kStaticImageRows, name, code);
}

void GUIStaticImage::DrawSelf()
{
    const Rect& area = GetRenderArea();
    const Rect& clip = GetClippedOuterRect();
    if (m_bRenderAsBlock)
    {
        m_hexagon.Draw(this, Rect::intersect(area, clip));
        return;
    }
    if (m_pTexture != nullptr)
    {
        // A held texture hides the named image and the overlay even while it is still loading;
        // nothing is drawn until it is ready.
        DrawTextureQuad();
        return;
    }
    auto draw = [&](GUIRenderImage& image, std::uint32_t colour) {
        if (GetStretchType() != 0)
            image.DrawFill(this, area, colour, GetStretchType(), GetStretchInsets(), GetRotate(), GetRotateY(),
                           GetRotateX(), &clip, m_mirroredWrapping, 0);
        else
            image.DrawColoured(this, area, colour, GetRotate(), GetRotateY(), GetRotateX(), &clip, m_mirroredWrapping,
                               0);
    };
    draw(m_image, packWithAlpha(GetDrawColor(), GetAlpha()));
    // The overlay's own alpha is multiplied by the window's: 0.5 and 0.8 give 0.4. The image above
    // takes the window's alpha alone.
    if (!m_overlayName.empty())
        draw(m_overlay, packWithAlpha(m_overlayColour, m_overlayColour.a * GetAlpha()));
}

void GUIStaticImage::DrawTextureQuad()
{
    GUIRenderManager* render = GUIRenderManager::Instance();
    if (render == nullptr || !m_pTexture->isLoaded())
        return;
    const Rect& area = GetRenderArea();
    const Rect shown = Rect::intersect(area, GetClippedOuterRect());
    // Written as not greater than zero so that a not-a-number size is refused too, before the
    // divisions below.
    if (!(shown.getWidth() > 0.0f) || !(shown.getHeight() > 0.0f) || !(area.getWidth() > 0.0f) ||
        !(area.getHeight() > 0.0f))
        return;
    // Each visible edge maps to the same fraction of the UV rect.
    const float du = m_textureUV.getWidth();
    const float dv = m_textureUV.getHeight();
    // With an area from 0 to 200, a shown part from 50 to 200 and UVs from 0 to 1, the left edge
    // becomes 0.25 and the right stays 1.
    const Rect uv(m_textureUV.left + du * (shown.left - area.left) / area.getWidth(),
                  m_textureUV.top + dv * (shown.top - area.top) / area.getHeight(),
                  m_textureUV.left + du * (shown.right - area.left) / area.getWidth(),
                  m_textureUV.top + dv * (shown.bottom - area.top) / area.getHeight());
    QuadCorners corners;
    // Turned about the centre of the shown part, not of the full area; the action matrix is
    // applied afterwards.
    GUIImage::CaculateRotate(shown, Vector3((shown.left + shown.right) * 0.5f, (shown.top + shown.bottom) * 0.5f, 0.0f),
                             Vector3(GetRotateX(), GetRotateY(), GetRotate()), corners);
    for (Vector3& corner : corners)
        corner = GetActionMatrix().transformAffine(corner);
    Color colour = GetDrawColor();
    colour.a = GetAlpha();
    static constexpr ColourRect noBrightness(Color(0.0f, 0.0f, 0.0f, 0.0f));
    render->AddQuad(corners, uv, ColourRect(colour), noBrightness, m_pTexture, GetMaskTexture(), GetRenderMaterial());
}

void GUIStaticImage::OnVisibilityChanged()
{
    GUIWindow::OnVisibilityChanged();
    // Only the two named images are told; a held texture stays held while the window is hidden.
    const bool shown = IsEffectivelyVisible();
    m_image.SetActive(shown);
    m_overlay.SetActive(shown);
}
}
