#pragma once

#include "engine/image/PixelBox.h"

namespace ZEPH
{
// Byte shuffles for the conversions that texture upload and image decoding hit, without the
// float round trip. Some differ from the generic conversion on purpose: R8 expands into red
// only, and R8 to R16 and back neither scale.
class PixelFastPaths
{
public:
    // Converts src into dst when (src.format, dst.format) has a fast path; false otherwise.
    static bool optimizedConversion(const PixelBox& src, const PixelBox& dst);
};
}
