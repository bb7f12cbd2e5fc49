/*
 * Unpacks a FreeType bitmap into coverage bytes, one per pixel, with no padding between rows.
 */
#include "engine/guifont/GlyphBitmapCopy.h"

#include "engine/log/Log.h"

#include <cstring>

namespace ZEPH
{
bool CopyGlyphBitmap(const FT_Bitmap& bitmap, std::uint8_t* out)
{
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        ZEPH_LOG_ERROR("Font::drawGlyphToBuffer: The glyph could not be drawn because the pixel mode is unsupported.");
        return false;
    }
    const std::uint32_t width = bitmap.width;
    for (std::uint32_t row = 0; row < bitmap.rows; ++row)
    {
        // Adding the pitch moves one row down even when it is negative, so the product has to stay
        // signed.
        const unsigned char* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::uint8_t* target = out + std::size_t(row) * width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            std::memcpy(target, source, width);
            continue;
        }
        // Pixel 10, for example, is read from byte 1 (10 >> 3) with mask 0x20 (0x80 >> 2).
        for (std::uint32_t x = 0; x < width; ++x)
            target[x] = (source[x >> 3] & (0x80u >> (x & 7))) != 0 ? 255 : 0;
    }
    return true;
}
}
