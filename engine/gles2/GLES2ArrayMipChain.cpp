/*
 * Works out how many mip levels an array texture gets and fills the smaller ones for a single
 * layer. Each level is resampled from the one just before it, not from the base, and sent at once,
 * so just two levels are held here at a time.
 */
#include "engine/gles2/GLES2ArrayMipChain.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/image/ImageResampler.h"
#include "engine/image/PixelBox.h"

#include <algorithm>
#include <vector>

namespace ZEPH
{
namespace GLES2ArrayMipChain
{
std::uint32_t levelCountOf(PixelFormat format, std::uint32_t width, std::uint32_t height)
{
    if (format != PF_RGBA8_UNORM)
        return 1;
    std::uint32_t levels = 1;
    // The longer side decides: 300 x 20 goes 300, 150, 75, 37, 18, 9, 4, 2, 1, which gives 9
    // levels.
    for (std::uint32_t extent = std::max(width, height); extent > 1; extent >>= 1)
        ++levels;
    return levels;
}

void uploadSmallerLevels(std::uint32_t layer, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                         const void* basePixels)
{
    std::vector<std::uint8_t> above(static_cast<const std::uint8_t*>(basePixels),
                                    static_cast<const std::uint8_t*>(basePixels) + std::size_t(width) * height * 4);
    std::vector<std::uint8_t> below;
    for (std::uint32_t level = 1; level < levels; ++level)
    {
        // The shorter side reaches zero first and is held at 1: 8 x 2 at level 3 is 1 x 1.
        const std::uint32_t w = std::max(width >> level, 1u);
        const std::uint32_t h = std::max(height >> level, 1u);
        below.assign(std::size_t(w) * h * 4, 0);
        const std::uint32_t aboveW = std::max(width >> (level - 1), 1u);
        const std::uint32_t aboveH = std::max(height >> (level - 1), 1u);
        ImageResampler::byteLinear(PixelBox(aboveW, aboveH, 1, PF_RGBA8_UNORM, above.data()),
                                   PixelBox(w, h, 1, PF_RGBA8_UNORM, below.data()));
        GL::TexSubImage3D(GL_TEXTURE_2D_ARRAY, GLint(level), 0, 0, GLint(layer), GLsizei(w), GLsizei(h), 1, GL_RGBA,
                          GL_UNSIGNED_BYTE, below.data());
        // The level just sent becomes the source of the next one.
        above.swap(below);
    }
}
}
}
