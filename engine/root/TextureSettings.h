#pragma once

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// The root's texture switches: how many leading levels of PVR files are left out, the low-end
// memory limit of the half-size rule, and the optional running total of device texture bytes.
struct TextureSettings
{
    std::uint32_t mipmapSkipCount = 0;
    // Megabytes below which the machine counts as a low-end device.
    std::int32_t lowEndDeviceMemoryLimit = 128;
    bool textureMemoryAccounting = false;
    std::atomic<std::uint64_t> textureMemoryBytes{0};

    void addTextureMemory(std::uint64_t bytes)
    {
        if (textureMemoryAccounting)
            textureMemoryBytes += bytes;
    }
    // Never below 0.
    void subtractTextureMemory(std::uint64_t bytes)
    {
        if (!textureMemoryAccounting)
            return;
        std::uint64_t current = textureMemoryBytes.load();
        while (!textureMemoryBytes.compare_exchange_weak(current, current > bytes ? current - bytes : 0))
        {
        }
    }
};
}
