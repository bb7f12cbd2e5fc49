// A picture a game hands to the client's texture arrays and memory atlases, sliced into RGBA
// rows. The first byte chooses: below 128, a file of the format (byte mod 4: PNG, JPEG, TGA,
// BMP) decoded from the remaining bytes; else raw pixels of the engine format (byte mod 128),
// width and height the next two bytes, the data the rest. The rows must be exactly
// width x height x 4 bytes, or none, in both readings (grey as colour or as grey).
#include "client/textureatlas/ImagePixelsRGBA.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/PixelUtil.h"
#include "engine/stream/Buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
std::unique_ptr<ZEPH::Image> pictureOf(const uint8_t* data, size_t size)
{
    const uint8_t choice = data[0];
    if (choice < 128)
    {
        static const ZEPH::ImageFormat formats[] = {ZEPH::IF_PNG, ZEPH::IF_JPG, ZEPH::IF_TGA, ZEPH::IF_BMP};
        const ZEPH::Buffer file(static_cast<std::uint32_t>(size - 1), const_cast<uint8_t*>(data + 1), false);
        return std::unique_ptr<ZEPH::Image>(ZEPH::Image::CreateFromMemory(file, formats[choice % 4]));
    }
    if (size < 3)
        return nullptr;
    const auto format = static_cast<ZEPH::PixelFormat>(choice % 128);
    if (format == ZEPH::PF_UNKNOWN || format >= ZEPH::PF_COUNT || ZEPH::PixelUtil::isCompressed(format))
        return nullptr;
    const std::uint32_t width = data[1] % 64;
    const std::uint32_t height = data[2] % 64;
    // An image of no width or height still holds one column or row.
    const std::uint64_t bytes = ZEPH::PixelUtil::getMemorySize(std::max(width, 1u), std::max(height, 1u), 1, format);
    if (bytes > size - 3)
        return nullptr;
    return std::make_unique<ZEPH::Image>(data + 3, width, height, 1, format);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        ZEPH::ImageCodec::registerCodecs();
        return true;
    }();
    (void)registered;
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;
    const std::unique_ptr<ZEPH::Image> image = pictureOf(data, size);
    if (!image)
        return 0;
    const std::size_t expected = std::size_t(image->getWidth()) * image->getHeight() * 4;
    const std::vector<std::uint8_t> rows = QUADRON::imagePixelsRGBA(*image);
    if (!rows.empty() && rows.size() != expected)
        __builtin_trap();
    const std::vector<std::uint8_t> greyAware = QUADRON::imagePixelsRGBAGreyAware(*image);
    if (!greyAware.empty() && greyAware.size() != expected)
        __builtin_trap();
    return 0;
}
