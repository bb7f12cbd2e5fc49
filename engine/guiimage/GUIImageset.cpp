#include "engine/guiimage/GUIImageset.h"

#include "engine/config/GlobalProperty.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImagesetFile.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/AsyncImageLoader.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kImageTextureUsage = 4;

bool preferChinaImages()
{
    const GlobalProperty* properties = GlobalProperty::Instance();
    return properties != nullptr && properties->getBoolProperty("IsChina");
}

bool streamThreadRunning()
{
    const StreamThread* stream = StreamThread::Instance();
    return stream != nullptr && stream->IsRunning();
}
}

GUIImageset::GUIImageset(const String& resourceName, bool manual)
    : Resource(resourceName, manual ? Manual : Automatic)
    , m_name(resourceName.c_str())
    , m_bFontBuffer(manual)
{
}

GUIImageset::~GUIImageset()
{
    releaseTexture();
    if (AsyncImageLoader* loader = AsyncImageLoader::Instance())
        loader->cancelOwner(this);
    UndefineAllImage();
}

GUIImage* GUIImageset::DefineImage(const GUIString& name, const Rect& pixels, const Vector2& offset)
{
    const auto found = m_images.find(name);
    if (found != m_images.end())
    {
        ZEPH_LOG_ERROR("GUIImageset::DefineImage - An image with the name '%s' already exists in GUIImageset '%s'.",
                       name.c_str(), m_name.c_str());
        return found->second;
    }
    const Rect uv(pixels.left * m_fInvTextureWidth, pixels.top * m_fInvTextureHeight,
                  pixels.right * m_fInvTextureWidth, pixels.bottom * m_fInvTextureHeight);
    auto* image = new GUIImage(this, name, uv, pixels, offset);
    m_images.emplace(name, image);
    ++m_imagesVersion;
    return image;
}

GUIImage* GUIImageset::findImage(const String& utf8Name) const
{
    const auto found = m_images.find(GUIString(utf8Name.c_str()));
    return found != m_images.end() ? found->second : nullptr;
}

GUIImage* GUIImageset::GetImage(const GUIString& name) const
{
    if (preferChinaImages())
    {
        const String utf8(name.c_str());
        const std::size_t png = utf8.find(".png");
        if (png != String::npos)
        {
            String variant = utf8;
            variant.replace(png, 4, "_china.png");
            if (GUIImage* image = findImage(variant))
                return image;
        }
        if (GUIImage* image = findImage(utf8 + "_china"))
            return image;
    }
    const auto found = m_images.find(name);
    return found != m_images.end() ? found->second : nullptr;
}

void GUIImageset::UndefineImage(const GUIString& name)
{
    const auto found = m_images.find(name);
    if (found == m_images.end())
        return;
    delete found->second;
    m_images.erase(found);
    ++m_imagesVersion;
}

void GUIImageset::UndefineAllImage()
{
    for (auto& [name, image] : m_images)
        delete image;
    m_images.clear();
    ++m_imagesVersion;
}

std::size_t GUIImageset::HeldBytes() const
{
    return m_name.length() * sizeof(GUIString::value_type) + getName().size() +
           m_nFileImageBytes.load(std::memory_order_relaxed) + m_nManualTextureBytes;
}

void GUIImageset::setTextureSize(float width, float height)
{
    m_fTextureWidth = width;
    m_fTextureHeight = height;
    m_fInvTextureWidth = 1.0f / width;
    m_fInvTextureHeight = 1.0f / height;
}

void GUIImageset::useTextureSize(const Texture& texture)
{
    // A texture without a size keeps the reciprocals finite.
    setTextureSize(texture.getWidth() != 0 ? float(texture.getWidth()) : 1.0f,
                   texture.getHeight() != 0 ? float(texture.getHeight()) : 1.0f);
}

bool GUIImageset::prepareImpl()
{
    if (isManual())
        return true;
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(getName()) : nullptr;
    if (!stream && files != nullptr)
        stream = files->openResource(getName() + ".dat");
    m_bFileMissing = !stream;
    if (!stream)
    {
        ZEPH_LOG_ERROR("GUIImageset::prepareImpl:%s not exist", getName().c_str());
        return false;
    }
    const String bytes = stream->readAllAsString();
    readFileData(bytes.data(), bytes.size());
    return true;
}

void GUIImageset::readFileData(const char* data, std::size_t size)
{
    GUIImagesetFileContent content;
    if (!readGUIImagesetFile(data, size, content))
    {
        ZEPH_LOG_ERROR("%s parse error", getName().c_str());
        return;
    }
    m_name = getName().c_str();
    m_textureName.assign(content.textureName.data(), content.textureName.size());
    setTextureSize(content.width, content.height);
    // A set read again (loaded after an unload) still holds the images of the last read, which
    // renderers may point at: the file's images are defined afresh and the earlier objects
    // take their rectangles, so only the file's own duplicates are reported.
    ImageMap earlier;
    earlier.swap(m_images);
    DefineImage("FullImage", Rect(0.0f, 0.0f, content.width, content.height), Vector2(0.0f, 0.0f));
    std::size_t fileImageBytes = GUIImage::heldBytes("FullImage");
    for (const GUIImagesetFileContent::Frame& frame : content.frames)
    {
        DefineImage(frame.name, frame.pixels, Vector2(0.0f, frame.offsetY));
        fileImageBytes += GUIImage::heldBytes(frame.name);
    }
    m_nFileImageBytes = fileImageBytes;
    for (auto& [name, image] : earlier)
    {
        const auto found = m_images.find(name);
        if (found == m_images.end())
        {
            m_images.emplace(name, image);
            continue;
        }
        image->Redefine(*found->second);
        delete found->second;
        found->second = image;
    }
    ++m_imagesVersion;
}

bool GUIImageset::loadImpl()
{
    if (isManual())
        return true;
    TextureManager* textures = TextureManager::Instance();
    // A set whose file named no texture has none to load.
    if (m_pTexture == nullptr && textures != nullptr && !m_textureName.empty())
    {
        m_pTexture = textures->createTexture(m_textureName.c_str(), kImageTextureUsage, Texture::LT_RESOURCE, false,
                                             false);
        m_bTextureReferenced = m_pTexture != nullptr;
    }
    if (m_pTexture == nullptr)
        return true;
    if (!m_pTexture->isLoaded())
    {
        // A texture that cannot be read is given up, and the set counts as loaded without
        // one: asked again every frame, it would be read and logged every frame.
        if (m_bTextureUnreadable)
        {
            releaseTexture();
            return true;
        }
        if (streamThreadRunning() && AsyncImageLoader::Instance() != nullptr)
        {
            requestTextureLoad();
            return false;
        }
        if (!m_pTexture->prepare())
        {
            if (m_pTexture->getState() == Resource::Downloading)
                return false;
            releaseTexture();
            return true;
        }
        m_pTexture->load();
    }
    GUIImagesetManager::applyImageSampler(*m_pTexture);
    if (GUIImagesetManager* manager = GUIImagesetManager::Instance())
        manager->registerGUIImageset(this);
    return true;
}

// Both steps first check that the set still holds an unloaded texture of that name: a texture
// replaced or released meanwhile is left alone (and releasing cancels the load first).
void GUIImageset::requestTextureLoad()
{
    const String name = m_pTexture->getName();
    AsyncImageLoader::Instance()->request(
        this, name,
        [this, name](String&) {
            if (m_pTexture != nullptr && m_pTexture->getName() == name && !m_pTexture->load() &&
                m_pTexture->getState() != Resource::Downloading)
                m_bTextureUnreadable = true;
            return true;
        },
        [this, name](String&) {
            if (m_pTexture != nullptr && !m_pTexture->isLoaded() && m_pTexture->getName() == name)
                m_pTexture->prepare();
            return true;
        });
}

void GUIImageset::unloadImpl() { releaseTexture(); }

void GUIImageset::releaseTexture()
{
    if (m_pTexture == nullptr)
        return;
    if (AsyncImageLoader* loader = AsyncImageLoader::Instance())
        loader->cancel(this, m_pTexture->getName(), true);
    if (GUIImagesetManager* manager = GUIImagesetManager::Instance())
        manager->unregisterGUIImageset(this, m_pTexture);
    TextureManager* textures = TextureManager::Instance();
    if (m_bTextureReferenced && textures != nullptr)
        textures->destroyTexture(m_pTexture);
    m_pTexture = nullptr;
    m_bTextureReferenced = false;
    m_bTextureUnreadable = false;
}

void GUIImageset::ReplaceTexture(Texture* texture)
{
    releaseTexture();
    m_pTexture = texture;
}

void GUIImageset::TakeTexture(Texture* texture)
{
    if (texture != m_pTexture)
    {
        releaseTexture();
        m_pTexture = texture;
    }
    else if (m_bTextureReferenced)
        return;
    if (texture != nullptr)
        texture->addRef();
    m_bTextureReferenced = texture != nullptr;
}

bool GUIImageset::loadOutSide(Texture* texture, const std::vector<ImageSetUnit>& units)
{
    TakeTexture(texture);
    m_name = getName().c_str();
    if (texture != nullptr)
    {
        useTextureSize(*texture);
        m_textureName = texture->getName().c_str();
    }
    for (const ImageSetUnit& unit : units)
    {
        const float left = float(unit.x);
        const float top = float(unit.y);
        DefineImage(unit.name.c_str(), Rect(left, top, left + float(unit.width), top + float(unit.height)),
                    Vector2(0.0f, 0.0f));
    }
    return true;
}

void GUIImageset::takeManualTexture(Texture* texture, std::uint32_t size)
{
    releaseTexture();
    m_pTexture = texture;
    m_bTextureReferenced = texture != nullptr;
    // One byte a pixel.
    m_nManualTextureBytes = texture != nullptr ? std::size_t(size) * size : 0;
    setTextureSize(float(size), float(size));
}
}
