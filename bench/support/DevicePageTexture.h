#pragma once

#include "tests/engine/guifont/HostPageTexture.h"

namespace Bench
{
// Glyph pages kept on the host that say they are on the GPU, so that submitting a text hands
// every quad on.
class DevicePageTexture : public ZEPH::HostPageTexture
{
public:
    using HostPageTexture::HostPageTexture;
    bool createDevice2D(ZEPH::PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                        std::uint32_t mipmaps, ZEPH::Buffer& data, bool flag) override
    {
        m_bCreatedOnDevice = true;
        return HostPageTexture::createDevice2D(format, usage, width, height, mipmaps, data, flag);
    }
};

class DevicePageTextureManager : public ZEPH::HostPageTextureManager
{
protected:
    ZEPH::Resource* createImpl(const ZEPH::String& name, std::int32_t kind) override
    {
        return new DevicePageTexture(name, kind);
    }
};
}
