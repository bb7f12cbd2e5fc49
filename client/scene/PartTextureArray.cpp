// The part texture array of the high batch paths.
#include "client/scene/PartMaterialMapping.h"

#include "client/textureatlas/ImagePixelsRGBA.h"
#include "engine/image/Image.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <memory>

namespace QUADRON
{
namespace
{
// Each early return leaves this one layer unset and lets the caller go on with the next.
void fillLayer(ZEPH::Texture& array, std::uint32_t layer, const ZEPH::String& file)
{
    if (file.empty())
        return;
    std::unique_ptr<ZEPH::Image> image(ZEPH::Image::loadFromResource(file));
    if (!image)
        return;
    constexpr std::uint32_t side = PartMaterialMapping::ArrayLayerSize;
    // A layer holds exactly 128 x 128 pixels: an image of another size would go up only in part.
    if ((image->getWidth() != side || image->getHeight() != side) && !image->resize(side, side))
    {
        ZEPH_LOG_ERROR("PartTextureArray: %s could not be resized", file.c_str());
        return;
    }
    // These pixels belong to the image, which therefore has to live until the upload below.
    const std::uint8_t* pixels = imagePixelsRGBAInPlace(*image);
    std::vector<std::uint8_t> converted;
    if (pixels == nullptr)
    {
        // The fallback for an image whose pixels can't be used in place. The buffer is declared
        // outside this block because pixels still points into it at the upload.
        converted = imagePixelsRGBAGreyAware(*image);
        if (converted.empty())
            return;
        pixels = converted.data();
    }
    // Describes 128 x 128 x 4 = 65536 bytes, which is why the size was settled before the pixels
    // were fetched.
    const ZEPH::PixelBox rect(side, side, 1, ZEPH::PF_RGBA8_UNORM);
    array.updateArrayLayer(layer, 0, rect, pixels);
}
}

ZEPH::Texture* PartMaterialMapping::createTextureArray(const ZEPH::AbstractScene::MaterialMappings& mappings,
                                                       std::int32_t glesVersion)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (glesVersion < 3 || textures == nullptr)
        return nullptr;
    // The index in this list is the layer number, so empty names must stay in it; dropping one
    // would shift all the layers after it.
    const std::vector<ZEPH::String> names = textureSet(mappings);
    if (names.empty())
        return nullptr;
    ZEPH::Texture* array = textures->createTexture2DArray("PartTextureArray", ZEPH::PF_RGBA8_UNORM, 0, ArrayLayerSize,
                                                          ArrayLayerSize, static_cast<std::uint32_t>(names.size()));
    if (array == nullptr)
        return nullptr;
    // The array was created with names.size() layers, so each index here is in range.
    for (std::size_t layer = 0; layer < names.size(); ++layer)
        fillLayer(*array, static_cast<std::uint32_t>(layer), names[layer]);
    return array;
}
}
