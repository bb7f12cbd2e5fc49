/*
 * Hands out layer numbers by image name in four array textures, one for each fixed image size. A
 * caller turns an image's size into a class index, and that index then selects the size entry, the
 * name map and the texture together. The texture is made when it is first asked for. Layer numbers
 * come from the size of the name map, so the maps may only grow while their textures are in use.
 */
#include "client/textureatlas/TextureArrayRegister.h"

#include "client/textureatlas/ImagePixelsRGBA.h"
#include "engine/image/Image.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace QUADRON
{
TextureArrayRegister::~TextureArrayRegister()
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    for (ZEPH::Texture*& texture : m_textures)
    {
        // Without a manager the pointer is only dropped, as there is nothing to hand the texture
        // back to.
        if (texture != nullptr && textures != nullptr)
            textures->releaseResource(texture, false);
        texture = nullptr;
    }
    for (LayerMap& layers : m_layers)
        layers.clear();
}

std::int32_t TextureArrayRegister::getResolutionIndex(std::uint32_t width, std::uint32_t height)
{
    for (std::int32_t index = 0; index < ClassCount; ++index)
        if (Classes[std::size_t(index)].width == width && Classes[std::size_t(index)].height == height)
            return index;
    return -1;
}

std::int32_t TextureArrayRegister::findResolutionIndex(const ZEPH::String& name) const
{
    // A missing name gives -1 and real layers start at 1, so above zero means held. A name held by
    // two classes is found in the one with the lower index.
    for (std::int32_t index = 0; index < ClassCount; ++index)
        if (getLayer(index, name) > 0)
            return index;
    return -1;
}

std::int32_t TextureArrayRegister::getLayer(std::int32_t index, const ZEPH::String& name) const
{
    if (!isClass(index))
        return -1;
    const LayerMap& layers = m_layers[std::size_t(index)];
    const auto found = layers.find(name);
    return found != layers.end() ? found->second : -1;
}

ZEPH::Texture* TextureArrayRegister::getTextureArray(std::int32_t index)
{
    if (!isClass(index))
        return nullptr;
    // A reference to the stored pointer, so a texture made below is kept for later calls. If
    // creation gives null, the next call tries again.
    ZEPH::Texture*& texture = m_textures[std::size_t(index)];
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (texture == nullptr && textures != nullptr)
    {
        const ResolutionClass& resolution = Classes[std::size_t(index)];
        texture = textures->createTexture2DArray(resolution.textureName, ZEPH::PF_RGBA8_UNORM, 0, resolution.width,
                                                 resolution.height, resolution.layers);
    }
    return texture;
}

std::uint16_t TextureArrayRegister::addImage(std::int32_t index, const ZEPH::String& name, const ZEPH::Image& image)
{
    if (!isClass(index))
        return Failed;
    const std::int32_t held = getLayer(index, name);
    // A held name is answered before the image is looked at: other pixels or another size under
    // that name change nothing.
    if (held > 0)
        return std::uint16_t(held);
    const ResolutionClass& resolution = Classes[std::size_t(index)];
    if (image.getWidth() != resolution.width || image.getHeight() != resolution.height)
    {
        ZEPH_LOG_ERROR("Texture: addImage Inconsistent resolution.");
        return Failed;
    }
    LayerMap& layers = m_layers[std::size_t(index)];
    // The next layer is the count of names plus one. RES_128x4096 has 32 layers: the 31st name
    // gets layer 31, and the 32nd would get 32, which is past the last layer and is refused.
    const std::size_t layer = layers.size() + 1;
    if (layer >= resolution.layers)
    {
        ZEPH_LOG_ERROR("Texture: addImage no free layer in %s for %s.", resolution.textureName, name.c_str());
        return Failed;
    }
    ZEPH::Texture* texture = getTextureArray(index);
    const std::vector<std::uint8_t> pixels = imagePixelsRGBA(image);
    // Both are checked before the name is recorded, so a failure uses up no layer and the same
    // name can be added again later.
    if (texture == nullptr || pixels.empty())
        return Failed;
    layers[name] = std::uint16_t(layer);
    const ZEPH::PixelBox rect(resolution.width, resolution.height, 1, ZEPH::PF_RGBA8_UNORM);
    texture->updateArrayLayer(std::uint32_t(layer), 0, rect, pixels.data());
    return std::uint16_t(layer);
}
}
