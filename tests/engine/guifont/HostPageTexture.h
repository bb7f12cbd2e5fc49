#pragma once

#include "engine/image/PixelBox.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ZEPH
{
// A device-less texture that keeps its one-byte pixels, so that what the atlas writes can be read.
class HostPageTexture : public Texture
{
public:
    using Texture::Texture;

    bool createDevice2D(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                        std::uint32_t mipmaps, Buffer&, bool) override
    {
        setFormat(format);
        setUsage(usage);
        setSize(width, height, 1);
        setMipmaps(mipmaps);
        pixels.assign(std::size_t(width) * height, 0);
        return true;
    }
    bool updateSubRect(std::uint32_t level, const PixelBox& rect, const void* data, bool) override
    {
        const auto* source = static_cast<const std::uint8_t*>(data);
        for (std::uint32_t y = rect.top; y < rect.bottom; ++y)
            std::memcpy(&pixels[std::size_t(y) * getWidth() + rect.left],
                        source + std::size_t(y - rect.top) * rect.getWidth(), rect.getWidth());
        ++updates;
        return level == 0;
    }
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t(y) * getWidth() + x]; }

    std::vector<std::uint8_t> pixels;
    int updates = 0;
};

class HostPageTextureManager : public TextureManager
{
public:
    std::int32_t getMaxTextureSize() override { return 4096; }

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override { return new HostPageTexture(name, kind); }
};
}
