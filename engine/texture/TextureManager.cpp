/*
 * Hands out textures by name, each with a reference that the caller gives back later. The object
 * is looked up or made first, then described, and then its device storage or cube faces are filled
 * in; a plain file texture stops at the description and is loaded by whoever uses it. When the
 * storage of a manual texture or an array cannot be made, the reference just taken is given back
 * and the caller gets null. Six-face cube maps are keyed by their joined face names, so creation
 * and release must build the same key.
 */
#include "engine/texture/TextureManager.h"

#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <cstdio>
#include <cstring>

namespace ZEPH
{
// The manager built last becomes the one Instance() returns.
TextureManager::TextureManager() { s_pInstance = this; }

TextureManager::~TextureManager()
{
    // An older manager destroyed after a newer one was built must not clear the newer one's
    // pointer.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

Texture* TextureManager::createTexture(const String& name, std::uint32_t usage, std::int32_t loadType, bool autoLod,
                                       bool flag)
{
    auto* texture = static_cast<Texture*>(createOrRetrieve(name, loadType));
    if (texture == nullptr)
        return nullptr;
    // These settings are also written to a texture that already existed under the name, so the
    // latest call decides them for every holder.
    texture->setUsage(usage);
    texture->setAutoLod(autoLod);
    texture->setFlag(flag);
    return texture;
}

Texture* TextureManager::describeManual(const String& name, std::uint32_t type, PixelFormat format,
                                        std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                                        std::uint32_t depth, std::uint32_t mipmaps, bool& existing)
{
    auto* texture = static_cast<Texture*>(createOrRetrieve(name, Texture::LT_MANUAL));
    // Either sign is enough: the created flag, or a nonzero device name. Returning before the
    // setters keeps the description in step with the storage: asking for 256 x 256 under a name
    // already held at 64 x 64 yields the 64 x 64 texture unchanged.
    existing = texture != nullptr && (texture->isCreatedOnDevice() || texture->getDeviceName() != 0);
    if (texture == nullptr || existing)
        return texture;
    texture->setType(type);
    texture->setFormat(format);
    texture->setUsage(usage);
    texture->setSize(width, height, depth);
    texture->setMipmaps(mipmaps);
    return texture;
}

Texture* TextureManager::createManual(const String& name, std::uint32_t type, PixelFormat format,
                                      std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                                      std::uint32_t depth, std::uint32_t mipmaps, Buffer& data, bool synchronous)
{
    bool existing = false;
    Texture* texture = describeManual(name, type, format, usage, width, height, depth, mipmaps, existing);
    if (texture == nullptr || existing)
        return texture;
    // setMipmaps caps only the stored description, so the count passed to the device is capped
    // separately: 20 becomes 16.
    const std::uint32_t capped = mipmaps > Texture::MaxMipmaps ? Texture::MaxMipmaps : mipmaps;
    if (!texture->createDevice2D(format, usage, width, height, capped, data, synchronous))
    {
        releaseResource(texture, true);
        return nullptr;
    }
    return texture;
}

Texture* TextureManager::createManualFromRows(const String& name, PixelFormat format, std::uint32_t usage,
                                              std::uint32_t width, std::uint32_t height, const void* rows)
{
    bool existing = false;
    Texture* texture = describeManual(name, Texture::TT_2D, format, usage, width, height, 1, 1, existing);
    if (texture == nullptr || existing)
        return texture;
    if (!texture->createDevice2DFromRows(format, usage, width, height, rows))
    {
        releaseResource(texture, true);
        return nullptr;
    }
    return texture;
}

Texture* TextureManager::createTexture2DArray(const String& name, PixelFormat format, std::uint32_t usage,
                                              std::uint32_t width, std::uint32_t height, std::uint32_t layers)
{
    auto* texture = static_cast<Texture*>(createOrRetrieve(name, Texture::LT_MANUAL));
    if (texture == nullptr)
        return nullptr;
    texture->setType(Texture::TT_2D_ARRAY);
    texture->setFormat(format);
    texture->setUsage(usage);
    // The layer count is stored as the depth, so getDepth() answers it for an array.
    texture->setSize(width, height, layers);
    texture->setMipmaps(1);
    if (!texture->create2DArray(format, usage, width, height, layers))
    {
        releaseResource(texture, true);
        return nullptr;
    }
    return texture;
}

StringVector TextureManager::cubeFaceNames(const String& baseName)
{
    static const char* const suffixes[] = {"_right.png", "_left.png", "_top.png",
                                           "_bottom.png", "_back.png", "_front.png"};
    StringVector names;
    for (const char* suffix : suffixes)
        names.push_back(baseName + suffix);
    return names;
}

// Joins the names without a separator, in the order given, then adds the suffix. The same six
// files in another order therefore make a different key, and a different cube.
String TextureManager::cubeName(const StringVector& faces)
{
    String name;
    for (const String& face : faces)
        name += face;
    return name + CubeNameSuffix;
}

Texture* TextureManager::findCube(const String& name)
{
    auto* existing = static_cast<Texture*>(getByName(name));
    // The lookup by name adds no reference, so one is added here to match what createOrRetrieve
    // gives for a new cube.
    if (existing != nullptr)
        existing->addRef();
    return existing;
}

// Looks for the cube before creating it, because createOrRetrieve alone would not tell a new
// texture from an old one; fill thus runs only for a new one. Usage and type are set before fill,
// which can rely on them.
template <typename Fill>
Texture* TextureManager::findOrCreateCube(const String& name, std::uint32_t usage, Fill fill)
{
    if (Texture* existing = findCube(name))
        return existing;
    auto* texture = static_cast<Texture*>(createOrRetrieve(name, Texture::LT_RESOURCE));
    if (texture == nullptr)
        return nullptr;
    texture->setUsage(usage);
    texture->setType(Texture::TT_CUBE);
    fill(*texture);
    return texture;
}

Texture* TextureManager::createCubeTexture(const String& right, const String& left, const String& top,
                                           const String& bottom, const String& back, const String& front,
                                           std::uint32_t usage, float width, float height, std::int32_t format)
{
    // The lambda may capture by reference because it is called before findOrCreateCube returns.
    return findOrCreateCube(cubeName({right, left, top, bottom, back, front}), usage, [&](Texture& texture)
                            { texture.createCubeMap(right, left, top, bottom, back, front, width, height, format); });
}

Texture* TextureManager::createCubeTexture(const String& baseName, std::uint32_t usage)
{
    // Expanding the base name first gives the key that the six explicit names would give, so "sky"
    // and "sky_right.png" to "sky_front.png" share one cube.
    return findOrCreateCube(cubeName(cubeFaceNames(baseName)), usage,
                            [&](Texture& texture) { texture.createCubeMap(baseName); });
}

void TextureManager::releaseCubeTexture(const StringVector& names)
{
    // A single name is expanded as in creation. A cube made by createCubeTextureFromFile is keyed
    // "sky.png" instead and is not found here.
    const StringVector faces = names.size() == 1 ? cubeFaceNames(names.front()) : names;
    auto* texture = static_cast<Texture*>(getByName(cubeName(faces)));
    if (texture == nullptr || texture->getRefCount() != 1)
        return;
    // Downloads are cancelled while the reference is still held, since the texture may be gone
    // after the release.
    texture->cancelDownloads(faces);
    releaseResource(texture, true);
}

Texture* TextureManager::createCubeTextureFromFile(const String& baseName, std::uint32_t usage)
{
    return findOrCreateCube(baseName + ".png", usage,
                            [&](Texture& texture) { texture.createCubeMapFromFile(baseName); });
}

void TextureManager::giveBack(Texture* texture)
{
    if (texture == nullptr)
        return;
    if (s_pInstance != nullptr)
        s_pInstance->releaseResource(texture, true);
    else
        texture->release();
}

// Drops one reference and destroys the texture at once if it was the last; while others hold it,
// the call still answers true and the texture stays.
bool TextureManager::destroyTexture(Texture* texture)
{
    if (texture == nullptr)
        return false;
    if (!texture->release())
        return true;
    // The name may by now belong to another texture, whose entry must stay.
    if (getByName(texture->getName()) == texture)
        removeByName(texture->getName());
    // Unloading comes before the delete, while the object is whole: virtual calls made from a base
    // destructor no longer reach a derived class's overrides.
    texture->unload();
    delete texture;
    return true;
}

// Tries both textures even if the first fails, and succeeds only when both exist. The names come
// out as "DefaultBlack4x4" and "DefaultWhite4x4".
bool TextureManager::createDefaultTextures()
{
    const char* const words[] = {"Black", "White"};
    Texture** targets[] = {&s_pDefaultBlack, &s_pDefaultWhite};
    for (int which = 0; which < 2; ++which)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "Default%s%dx%d", words[which], 4, 4);
        // 4 x 4 pixels of 4 bytes each make 64 bytes. The fill covers alpha too, so black is fully
        // transparent and white opaque.
        Buffer block(64);
        if (block.getData() != nullptr)
            std::memset(block.getData(), which == 0 ? 0x00 : 0xFF, 64);
        *targets[which] = createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, 38, 4, 4, 1, 1, block, false);
    }
    return s_pDefaultBlack != nullptr && s_pDefaultWhite != nullptr;
}

void TextureManager::releaseDefaultTextures()
{
    if (s_pDefaultBlack != nullptr)
        releaseResource(s_pDefaultBlack, false);
    if (s_pDefaultWhite != nullptr)
        releaseResource(s_pDefaultWhite, false);
    // Clearing the pointers makes a second call harmless and lets the static accessors answer
    // null.
    s_pDefaultBlack = nullptr;
    s_pDefaultWhite = nullptr;
}

std::pair<std::int32_t, std::int32_t> getImageWidthAndHeight(const String& name)
{
    TextureManager* manager = TextureManager::Instance();
    Texture* texture = manager != nullptr ? manager->createTexture(name, 36, Texture::LT_RESOURCE, false, false) : nullptr;
    if (texture == nullptr)
        return {0, 0};
    if (!texture->load())
        return {-1, -1};
    // The size is copied out before the reference goes back, after which the texture may no longer
    // be there to read.
    const std::pair<std::int32_t, std::int32_t> size{std::int32_t(texture->getWidth()),
                                                     std::int32_t(texture->getHeight())};
    manager->releaseResource(texture, false);
    return size;
}
}
