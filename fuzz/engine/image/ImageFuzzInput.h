#pragma once

// A downloaded picture or texture file handed to one codec the way the texture loader and the
// remote image cache hand it over: Image::CreateFromMemory, then a look at what came out.
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/stream/Buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

inline int fuzzImageThroughCodec(const std::uint8_t* data, std::size_t size, ZEPH::ImageFormat format)
{
    static const bool registered = [] {
        ZEPH::ImageCodec::registerCodecs();
        return true;
    }();
    (void)registered;
    if (size > 0xFFFFFFFFu)
        return 0;
    const ZEPH::Buffer source(static_cast<std::uint32_t>(size), const_cast<std::uint8_t*>(data), false);
    std::unique_ptr<ZEPH::Image> image(ZEPH::Image::CreateFromMemory(source, format));
    if (!image || image->getData() == nullptr)
        return 0;
    image->getColorAt(image->getWidth() - 1, image->getHeight() - 1, 0);
    // A few bytes may rightly declare a picture of hundreds of megapixels; scaling one of those
    // would only spend the campaign's time.
    if (std::uint64_t{image->getWidth()} * image->getHeight() <= (1u << 20))
        image->resize(image->getWidth() / 2 + 1, image->getHeight() / 2 + 1);
    return 0;
}
