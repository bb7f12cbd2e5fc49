/*
 * Turns a window's size into render target sides that are powers of two and within the device's
 * limit. The limit is read once per size, each side is rounded up on its own, and one refused side
 * refuses the whole size.
 */
#include "engine/guisystem/GUITextureSide.h"

#include "engine/log/Log.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
bool GUITextureSide(float pixels, std::int64_t limit, std::uint32_t& side)
{
    // The side is kept in 32 bits.
    limit = std::min(limit, std::int64_t(1) << 31);
    // NaN is tested by name because it would pass both comparisons. The range check also keeps the
    // cast below defined.
    if (std::isnan(pixels) || pixels < 0.0f || static_cast<double>(pixels) > static_cast<double>(limit))
        return false;
    const auto target = static_cast<std::int64_t>(pixels);
    // 100.7 pixels truncate to 100 and give 128; 128 stays 128, and 0 gives 2.
    std::int64_t value = 2;
    while (value < target)
        value *= 2;
    // Rounding up can pass a limit the size itself met: 2500 pixels under a limit of 3000 would
    // need 4096.
    if (value > limit)
        return false;
    side = static_cast<std::uint32_t>(value);
    return true;
}

std::int64_t GUITextureSideLimit()
{
    constexpr std::int64_t DefaultLimit = 2048;
    TextureManager* textures = TextureManager::Instance();
    const std::int32_t device = textures != nullptr ? textures->getMaxTextureSize() : 0;
    return device > 0 ? device : DefaultLimit;
}

bool GUITextureSize(const char* operation, float width, float height, float scale, std::uint32_t& textureWidth,
                    std::uint32_t& textureHeight)
{
    const std::int64_t limit = GUITextureSideLimit();
    // Locals keep the caller's values untouched when only one side is accepted.
    std::uint32_t sideWidth = 0;
    std::uint32_t sideHeight = 0;
    if (!GUITextureSide(width * scale, limit, sideWidth) || !GUITextureSide(height * scale, limit, sideHeight))
    {
        ZEPH_LOG_ERROR("GUISystem %s: size %g x %g is negative, not a number or beyond the largest texture (%lld)",
                  operation, static_cast<double>(width), static_cast<double>(height), static_cast<long long>(limit));
        return false;
    }
    textureWidth = sideWidth;
    textureHeight = sideHeight;
    return true;
}
}
