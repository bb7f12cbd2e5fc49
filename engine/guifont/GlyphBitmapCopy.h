#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace ZEPH
{
// A rendered FreeType bitmap as width x rows coverage bytes, rows from the top, read row by row
// through the bitmap's pitch: one-bit pixels (most significant bit first) become 0 or 255, 8-bit
// grey is copied. Any other pixel mode is logged, writes nothing and answers false.
bool CopyGlyphBitmap(const FT_Bitmap& bitmap, std::uint8_t* out);
}
