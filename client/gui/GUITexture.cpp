/*
 * Fills and owns the engine texture behind a GUI texture, from pixels in memory, a picture file or
 * a web download. Files and downloads both end in the library's codec, which hands the decoded
 * pixels back through loadFromMemory, where the engine storage is made or re-created. A flag
 * records whether the current engine texture is merely wrapped, and releasing and reloading both
 * depend on it. The stored size, the size of the picture data and the texel scaling are updated
 * together whenever the storage changes. Downloads pass through a shared image cache whose entry
 * for an address tells whether it is unknown, being fetched or stored.
 */
#include "client/gui/GUITexture.h"

#include "client/gui/GUIRenderer.h"

#include "engine/image/PixelBox.h"
#include "engine/image/PixelFormat.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/log/Log.h"
#include "platform/fs/FileSystem.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace GUI
{
namespace
{
// Holds the one request shared by all textures. As a function-local static it is built on first
// use, so it can be set or asked at any point of start-up; until one is set it is empty and tests
// false.
std::function<void()>& redrawRequest()
{
    static std::function<void()> request;
    return request;
}

// The library's windows draw again on its next update.
void requestRedraw()
{
    // An installed request replaces the direct route below entirely; the two are not combined.
    if (redrawRequest())
    {
        redrawRequest()();
        return;
    }
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (system == nullptr)
        return;
    CEGUI::GUIContext& context = system->getDefaultGUIContext();
    // Invalidating with true reaches the child windows too, which would otherwise keep geometry
    // built before the picture arrived. The context is marked dirty even when it has no root
    // window.
    if (CEGUI::Window* root = context.getRootWindow())
        root->invalidate(true);
    context.markAsDirty();
}

// At least one whole pixel, because sides are later cut to integers: 0.5 would become 0. A NaN
// side fails the comparison as well.
bool validSide(float side)
{
    return side >= 1.0f;
}

// The whole file; false when it cannot be read.
bool readWholeFile(const CEGUI::String& path, CEGUI::RawDataContainer& output)
{
    struct Closer
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // The directory test is needed because some platforms let a directory be opened for reading.
    // The pointer closes the file on every return below.
    std::unique_ptr<std::FILE, Closer> file(Platform::FileSystem::openFile(path.c_str(), "rb"));
    if (!file || Platform::FileSystem::isDirectory(file.get()))
        return false;
    std::vector<CEGUI::uint8> bytes;
    CEGUI::uint8 chunk[16384];
    for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, file.get())) != 0;)
        bytes.insert(bytes.end(), chunk, chunk + read);
    // fread returns 0 both at the end of the file and on an error, so only this check keeps a
    // partly read file from being passed on as whole.
    if (std::ferror(file.get()))
        return false;
    // The array comes from the container's own allocator because the container frees it later. The
    // extra byte keeps the allocation non-empty for an empty file and is not counted in the size
    // set below.
    auto* copy = CEGUI_NEW_ARRAY_PT(CEGUI::uint8, bytes.size() + 1, CEGUI::RawDataContainer);
    std::copy(bytes.begin(), bytes.end(), copy);
    output.setData(copy);
    output.setSize(bytes.size());
    return true;
}

// Releases the container's bytes however they were filled.
struct ReleasedData
{
    // Bytes loaded by a provider must go back to that provider; with a null provider the container
    // frees them itself. Doing it in the destructor covers a load or decode that throws.
    CEGUI::RawDataContainer data;
    CEGUI::ResourceProvider* provider = nullptr;
    ~ReleasedData()
    {
        if (provider != nullptr)
            provider->unloadRawDataContainer(data);
        else
            data.release();
    }
};

// A texture name of the engine's that no other engine texture holds: a GUI texture's name may
// be an engine texture's (a picture file) or a replaced GUI texture's, which must not be shared.
ZEPH::String freeEngineName(ZEPH::TextureManager& textures, const CEGUI::String& name)
{
    const ZEPH::String wanted(name.c_str());
    if (textures.getByName(wanted) == nullptr)
        return wanted;
    // Counts up until a name is free: with "a.png" and "a.png#gui1" both taken, the answer is
    // "a.png#gui2". The engine name can therefore differ from the one getName returns.
    for (std::uint32_t n = 1;; ++n)
    {
        ZEPH::String candidate = wanted + "#gui" + ZEPH::String(std::to_string(n).c_str());
        if (textures.getByName(candidate) == nullptr)
            return candidate;
    }
}
}

// The shared pointer holds this object's address and is its only lasting strong owner, so weak
// copies expire when the texture is destroyed. It relies on the object staying where it is, which
// the deleted copy operations ensure.
GUITexture::GUITexture(const CEGUI::String& name)
    : d_name(name)
    , d_format(ZEPH::PF_RGBA8_UNORM)
    , d_self(std::make_shared<GUITexture*>(this))
{
}

GUITexture::GUITexture(GUIRenderer& owner, const CEGUI::String& name) : GUITexture(name)
{
    d_owner = &owner;
}

GUITexture::GUITexture(GUIRenderer& owner, const CEGUI::String& name, const CEGUI::String& filename,
                       const CEGUI::String& resourceGroup)
    : GUITexture(owner, name)
{
    // A web address takes precedence, and the resource group is then ignored. The texture usually
    // has no engine storage yet when this constructor returns from starting a download.
    const CEGUI::String url = webAddressOf(filename);
    if (!url.empty())
        startDownload(url);
    else
        loadFromFile(filename, resourceGroup);
}

GUITexture::GUITexture(GUIRenderer& owner, const CEGUI::String& name, const CEGUI::Sizef& size)
    : GUITexture(owner, name)
{
    // The limit applies to the raised size. A request for 100 x 60 makes 128 x 64 storage: getSize
    // answers 128 x 64, getOriginalDataSize 100 x 60, and the texel scaling is 1/128 and 1/64.
    // With a limit of 16384, a side of 16385 is raised to 32768 and refused.
    const CEGUI::Sizef adjusted = GUIRenderer::nextPowerOfTwoSize(size);
    const float largest = float(maxTextureSize());
    if (adjusted.d_width > largest || adjusted.d_height > largest)
        throw CEGUI::RendererException{"size too big", "GUITexture", 92, "GUI::GUITexture::GUITexture"};
    createEngineTexture(std::uint32_t(adjusted.d_width), std::uint32_t(adjusted.d_height));
    d_size = adjusted;
    d_dataSize = size;
    updateTexelScaling();
}

GUITexture::~GUITexture()
{
    releaseOwnedTexture();
    d_images.clear();
}

// Gives back an owned texture but merely forgets a wrapped one. Both fields are reset, so a second
// call does nothing. The manager may already be gone at shutdown, hence the test before releasing.
void GUITexture::releaseOwnedTexture()
{
    if (d_texture != nullptr && !d_isExternal)
    {
        if (ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance())
            textures->releaseResource(d_texture, false);
    }
    d_texture = nullptr;
    d_isExternal = false;
}

// The owner's limit wins, as it can be set by hand. Without an owner the texture manager is asked,
// and an answer of 0 or less counts as none, giving the renderer's fallback of 16384.
std::uint32_t GUITexture::maxTextureSize() const
{
    if (d_owner != nullptr)
        return d_owner->getMaxTextureSize();
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    const std::int32_t answered = textures != nullptr ? textures->getMaxTextureSize() : 0;
    return answered > 0 ? std::uint32_t(answered) : GUIRenderer::UnansweredMaxTextureSize;
}

void GUITexture::createEngineTexture(std::uint32_t width, std::uint32_t height, const void* rows)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        throw CEGUI::RendererException{"no engine texture manager", "GUITexture", __LINE__,
                                       "GUI::GUITexture::createEngineTexture"};
    // The new texture is made before the current one is let go, so a failure throws with the
    // members unchanged.
    ZEPH::Texture* made = textures->createManualFromRows(freeEngineName(*textures, d_name),
                                                         ZEPH::PixelFormat(d_format), EngineUsage, width, height, rows);
    if (made == nullptr)
        throw CEGUI::RendererException{"engine texture not created", "GUITexture", __LINE__,
                                       "GUI::GUITexture::createEngineTexture"};
    releaseOwnedTexture();
    d_texture = made;
    d_isExternal = false;
}

CEGUI::String GUITexture::webAddressOf(const CEGUI::String& filename)
{
    const std::string name(filename.c_str());
    const std::size_t plain = name.find("http://");
    const std::size_t secure = name.find("https://");
    const std::size_t at = plain < secure ? plain : secure;
    return at == std::string::npos ? CEGUI::String() : CEGUI::String(name.substr(at));
}

void GUITexture::setRedrawRequest(std::function<void()> request)
{
    redrawRequest() = std::move(request);
}

// The codec calls loadFromMemory on this texture with what it decoded, so success means the
// storage and sizes are already set. Without a library system there is no codec and the answer is
// false.
bool GUITexture::decode(const CEGUI::RawDataContainer& data)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    CEGUI::ImageCodec* codec = system != nullptr ? &system->getImageCodec() : nullptr;
    return codec != nullptr && codec->load(data, this) != nullptr;
}

bool GUITexture::decodeFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup)
{
    ReleasedData read;
    read.provider = CEGUI::System::getSingleton().getResourceProvider();
    read.provider->loadRawDataContainer(filename, read.data, resourceGroup);
    return decode(read.data);
}

void GUITexture::fallBackToDefaultImage(const CEGUI::String& filename)
{
    bool shown = false;
    // Only the library's exceptions are absorbed, whether from the provider or from making the
    // texture, so a missing default picture cannot hide the name of the file that failed first.
    try
    {
        shown = decodeFile(DefaultImageName, DefaultImageGroup);
    }
    catch (const CEGUI::Exception&)
    {
        // A missing default picture is the failure logged below.
    }
    if (shown)
        return;
    const CEGUI::System* system = CEGUI::System::getSingletonPtr();
    const CEGUI::ImageCodec* codec = system != nullptr ? &system->getImageCodec() : nullptr;
    const CEGUI::String identifier = codec != nullptr ? codec->getIdentifierString() : CEGUI::String();
    if (Platform::LogLevelTable::isEnabled(ZEPH::LogLevels::Error))
        Platform::AsyncLogger::capture("GUITexture", 196, "GUI::GUITexture::loadFromFile", ZEPH::LogLevels::Error,
                                       "%s failed to load image '%s'.", identifier.c_str(), filename.c_str());
}

void GUITexture::loadFromFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup)
{
    if (CEGUI::System::getSingletonPtr() == nullptr)
        throw CEGUI::RendererException{"CEGUI::System object has not been created: unable to access ImageCodec.",
                                       "GUITexture", 171, "GUI::GUITexture::loadFromFile"};
    // Only a refusal by the codec leads to the default picture; an exception from the provider
    // leaves before the fallback is reached.
    if (!decodeFile(filename, resourceGroup))
        fallBackToDefaultImage(filename);
}

void GUITexture::loadFromMemory(const void* buffer, const CEGUI::Sizef& bufferSize, PixelFormat pixelFormat)
{
    if (!isPixelFormatSupported(pixelFormat))
        throw CEGUI::InvalidRequestException{"Data was supplied in an unsupported pixel format.", "GUITexture", 206,
                                             "GUI::GUITexture::loadFromMemory"};
    if (!validSide(bufferSize.d_width) || !validSide(bufferSize.d_height) || buffer == nullptr)
        throw CEGUI::InvalidRequestException{"Data was supplied without pixels.", "GUITexture", __LINE__,
                                             "GUI::GUITexture::loadFromMemory"};
    // Checked while the sides are still floats, because converting a float too large for the
    // integer type is undefined.
    const float largest = float(maxTextureSize());
    if (bufferSize.d_width > largest || bufferSize.d_height > largest)
        throw CEGUI::RendererException{"size too big", "GUITexture", 213, "GUI::GUITexture::loadFromMemory"};
    const auto width = static_cast<std::uint32_t>(bufferSize.d_width);
    const auto height = static_cast<std::uint32_t>(bufferSize.d_height);

    // Three bytes a pixel widened to four, opaque: the engine texture is RGBA whatever came in.
    std::vector<std::uint8_t> widened;
    const void* pixels = buffer;
    if (pixelFormat == PF_RGB)
    {
        // Widened to size_t before multiplying, so the pixel count is not limited to 32 bits.
        // Pixel 1 reads bytes 3 to 5 and writes bytes 4 to 7, the last being alpha 255. The vector
        // is declared outside this block because its bytes must last until the upload below.
        const std::size_t count = std::size_t(width) * height;
        const auto* rgb = static_cast<const std::uint8_t*>(buffer);
        widened.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i)
        {
            widened[i * 4 + 0] = rgb[i * 3 + 0];
            widened[i * 4 + 1] = rgb[i * 3 + 1];
            widened[i * 4 + 2] = rgb[i * 3 + 2];
            widened[i * 4 + 3] = 255;
        }
        pixels = widened.data();
    }

    // The pixels go with the storage's creation: a blank upload filled by a whole blit would
    // send the picture's size to the device twice.
    if (d_texture == nullptr || d_isExternal)
    {
        // A wrapped texture belongs to its render target: this one gets its own.
        if (d_isExternal)
            setTexture(nullptr, d_size);
        // Reached with no texture held: detaching above cleared the wrapped pointer without
        // releasing it, so its owner keeps it intact. In the other branch the engine object stays
        // the same and only its storage is replaced, so pointers to it remain valid.
        createEngineTexture(width, height, pixels);
    }
    else
        d_texture->createDevice2DFromRows(d_texture->getFormat(), d_texture->getUsage(), width, height, pixels);
    // Taken from the whole-number sides, so 100.7 is recorded as 100. Nothing is raised to a power
    // of two here, which makes the two sizes equal.
    d_size = d_dataSize = CEGUI::Sizef(float(width), float(height));
    updateTexelScaling();
}

void GUITexture::blitFromMemory(const void* sourceData, const CEGUI::Rectf& area)
{
    if (d_texture == nullptr)
        throw CEGUI::RendererException{"blitFromMemory texture not created!", "GUITexture", 253,
                                       "GUI::GUITexture::blitFromMemory"};
    // Red first, as the library hands its pixels; the engine uploads RGBA8 blits unconverted.
    ZEPH::PixelBox box;
    // Edges are in texels and lose their fractions; they must not be negative, as a negative float
    // has no defined unsigned value. The texture's recorded sizes are left alone.
    box.left = static_cast<std::uint32_t>(area.left());
    box.top = static_cast<std::uint32_t>(area.top());
    box.right = static_cast<std::uint32_t>(area.right());
    box.bottom = static_cast<std::uint32_t>(area.bottom());
    box.format = ZEPH::PF_RGBA8_UNORM;
    // A chain generated from the storage goes stale with the blit: it is generated again when next drawn.
    d_texture->updateSubRect(0, box, sourceData, (d_texture->getUsage() & ZEPH::Texture::UsageGenerateMipmaps) != 0);
}

void GUITexture::blitToMemory(void*)
{
    throw CEGUI::RendererException{"unimplemented!", "GUITexture", 261, "GUI::GUITexture::blitToMemory"};
}

bool GUITexture::isPixelFormatSupported(const PixelFormat fmt) const
{
    return fmt == PF_RGB || fmt == PF_RGBA;
}

// The set keeps one entry for an image added twice. The images are not owned, and getImageNames
// reads through the pointers, so an image must be removed before it is destroyed.
void GUITexture::addImage(CEGUI::Image* image)
{
    if (image != nullptr)
        d_images.insert(image);
}

void GUITexture::removeImage(CEGUI::Image* image)
{
    d_images.erase(image);
}

std::vector<CEGUI::String> GUITexture::getImageNames() const
{
    std::vector<CEGUI::String> names;
    names.reserve(d_images.size());
    // The set is ordered by pointer, so the names come in neither alphabetical nor insertion
    // order.
    for (const CEGUI::Image* image : d_images)
        names.push_back(image->getName());
    return names;
}

void GUITexture::startDownload(const CEGUI::String& url)
{
    d_downloadGroup.clear();
    d_downloading = true;
    ZEPH::ImageManager* images = ZEPH::ImageManager::Instance();
    if (images == nullptr)
        return;
    const ZEPH::String address(url.c_str());
    const ZEPH::String entry = images->getImageName(address);
    if (entry.empty())
    {
        // Marked before the download is requested, so another texture asking for the same address
        // finds the mark and does not fetch it again.
        images->setImageName(address, ZEPH::ImageManager::Downloading);
        // The callback may run long after this call. It locks the weak pointer first and leaves
        // without touching the texture if that has been destroyed.
        std::weak_ptr<GUITexture*> self = d_self;
        images->downloadImage(address, [self](const ZEPH::String& path) {
            const std::shared_ptr<GUITexture*> alive = self.lock();
            if (!alive)
                return;
            (*alive)->d_downloadPath = CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(path.c_str()));
            (*alive)->onDownloaded(true);
        });
        return;
    }
    // A download of the address by someone else is still running: this texture stays empty.
    if (entry == ZEPH::ImageManager::Downloading)
        return;
    // The picture is stored already.
    d_downloadPath = CEGUI::String(reinterpret_cast<const CEGUI::utf8*>((images->getCacheDirectory() + entry).c_str()));
    // Runs at once, so a texture whose picture is already in the cache is loaded before its
    // constructor returns.
    onDownloaded(true);
}

void GUITexture::onDownloaded(bool ok)
{
    if (!ok)
        return;
    d_downloading = false;
    // The cache's own file, read directly: the provider refuses rooted names, which the cache
    // folder may have.
    bool shown = false;
    {
        // The inner scope frees the file's bytes before the fallback and the redraw request run.
        ReleasedData read;
        if (readWholeFile(d_downloadPath, read.data))
            shown = decode(read.data);
    }
    if (!shown)
        fallBackToDefaultImage(d_downloadPath);
    requestRedraw();
    // Tested first because asking the image manager for an undefined name throws.
    if (!CEGUI::ImageManager::getSingletonPtr() || !CEGUI::ImageManager::getSingleton().isDefined(d_name))
        return;
    CEGUI::Image& image = CEGUI::ImageManager::getSingleton().get(d_name);
    const CEGUI::Sizef rendered = image.getRenderedSize();
    // One non-zero side is enough to leave the image as it is, so an area given by its definition
    // survives. An image still at 0 x 0 could not show the picture: for one of 64 x 32 its area
    // becomes (0, 0, 64, 32).
    if (rendered.d_width != 0.0f || rendered.d_height != 0.0f)
        return;
    if (auto* basic = dynamic_cast<CEGUI::BasicImage*>(&image))
        basic->setArea(CEGUI::Rectf(0.0f, 0.0f, d_dataSize.d_width, d_dataSize.d_height));
}

void GUITexture::setTexture(ZEPH::Texture* texture, const CEGUI::Sizef& size)
{
    // Handing in the texture already held must not release it, since it is stored again just
    // below.
    if (texture != d_texture)
        releaseOwnedTexture();
    d_texture = texture;
    // Null counts as not wrapped, so a later loadFromMemory makes storage of its own.
    d_isExternal = texture != nullptr;
    d_size = size;
    d_dataSize = size;
    updateTexelScaling();
}

// Must follow every change of d_size. It uses the storage size, not the picture's: a picture 100
// wide in storage 128 wide scales by 1/128, so texel 64 maps to 0.5. A side of 0 gives 0 instead
// of a division by zero.
void GUITexture::updateTexelScaling()
{
    d_texelScaling.d_x = d_size.d_width != 0.0f ? 1.0f / d_size.d_width : 0.0f;
    d_texelScaling.d_y = d_size.d_height != 0.0f ? 1.0f / d_size.d_height : 0.0f;
}
}
