/*
 * Gives an image's first level as RGBA8 bytes, either in place or as a converted copy. Pixels are
 * read only after heldPixelCount() has found the level whole; a zero count becomes a null pointer
 * or an empty vector. A caller can try the in-place form first and convert only when it returns
 * null.
 */
#include "client/textureatlas/ImagePixelsRGBA.h"

#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"

namespace QUADRON
{
namespace
{
// The pixel count of the first level, or 0 when the image does not hold that level whole.
std::uint64_t heldPixelCount(const ZEPH::Image& image)
{
    const std::uint64_t count = std::uint64_t(image.getWidth()) * image.getHeight();
    const std::uint64_t sourceBytes = ZEPH::PixelUtil::getMemorySize(image.getWidth(), image.getHeight(), 1,
                                                                      image.getFormat());
    // The count limit keeps four bytes a pixel below 2^32: 0x3FFFFFFF pixels take 4294967292
    // bytes.
    if (count == 0 || image.getData() == nullptr || sourceBytes > image.getSize() || count > 0x3FFFFFFFull)
        return 0;
    return count;
}
}

// The pointer leads into the image's own buffer, so it is good only as long as the image keeps
// that data.
const std::uint8_t* imagePixelsRGBAInPlace(const ZEPH::Image& image)
{
    if (image.getFormat() != ZEPH::PF_RGBA8_UNORM || heldPixelCount(image) == 0)
        return nullptr;
    return image.getData();
}

std::vector<std::uint8_t> imagePixelsRGBA(const ZEPH::Image& image)
{
    const std::uint64_t count = heldPixelCount(image);
    if (count == 0)
        return {};
    std::vector<std::uint8_t> pixels(count * 4, 0);
    ZEPH::PixelUtil::bulkConvert(image.getData(), image.getFormat(), pixels.data(), ZEPH::PF_RGBA8_UNORM,
                                 std::uint32_t(count));
    return pixels;
}

std::vector<std::uint8_t> imagePixelsRGBAGreyAware(const ZEPH::Image& image)
{
    const ZEPH::PixelFormat format = image.getFormat();
    const bool grey = format == ZEPH::PF_R8_UNORM;
    if (!grey && format != ZEPH::PF_RG8_UNORM)
        return imagePixelsRGBA(image);
    const std::uint64_t count = heldPixelCount(image);
    if (count == 0)
        return {};
    const std::uint8_t* source = image.getData();
    const std::size_t step = grey ? 1 : 2;
    std::vector<std::uint8_t> pixels(count * 4);
    for (std::size_t pixel = 0; pixel < count; ++pixel)
    {
        // A grey byte 200 becomes (200, 200, 200, 255); a grey and alpha pair 200, 128 becomes
        // (200, 200, 200, 128).
        const std::uint8_t level = source[pixel * step];
        std::uint8_t* out = &pixels[pixel * 4];
        out[0] = level;
        out[1] = level;
        out[2] = level;
        out[3] = grey ? 255 : source[pixel * step + 1];
    }
    return pixels;
}
}
