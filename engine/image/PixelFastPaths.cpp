#include "engine/image/PixelFastPaths.h"

#include "engine/image/PixelBoxWalk.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t fastPathKey(PixelFormat src, PixelFormat dst)
{
    return (static_cast<std::uint32_t>(src) << 16) | dst;
}

std::uint32_t loadFastPathWord(const std::uint8_t* p)
{
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

void storeFastPathWord(std::uint8_t* p, std::uint32_t value) { std::memcpy(p, &value, 4); }
}

bool PixelFastPaths::optimizedConversion(const PixelBox& src, const PixelBox& dst)
{
    switch (fastPathKey(src.format, dst.format))
    {
    case fastPathKey(PF_R8_UNORM, PF_RGBA8_UNORM):
        walkPixelBoxes<1, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            storeFastPathWord(d, 0xFF000000u | s[0]);
        });
        return true;
    case fastPathKey(PF_R8_UNORM, PF_BGRA8_UNORM):
        walkPixelBoxes<1, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            storeFastPathWord(d, 0xFF000000u | (static_cast<std::uint32_t>(s[0]) << 16));
        });
        return true;
    case fastPathKey(PF_R8_UNORM, PF_R16_UNORM):
        walkPixelBoxes<1, 2>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            const std::uint16_t value = s[0];
            std::memcpy(d, &value, 2);
        });
        return true;
    case fastPathKey(PF_RGB8_UNORM, PF_BGR8_UNORM):
    case fastPathKey(PF_BGR8_UNORM, PF_RGB8_UNORM):
        walkPixelBoxes<3, 3>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            const std::uint8_t b0 = s[0], b1 = s[1], b2 = s[2];
            d[0] = b2;
            d[1] = b1;
            d[2] = b0;
        });
        return true;
    case fastPathKey(PF_RGB8_UNORM, PF_RGBA8_UNORM):
    case fastPathKey(PF_BGR8_UNORM, PF_BGRA8_UNORM):
        walkPixelBoxes<3, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 0xFF;
        });
        return true;
    case fastPathKey(PF_RGB8_UNORM, PF_BGRA8_UNORM):
    case fastPathKey(PF_BGR8_UNORM, PF_RGBA8_UNORM):
        walkPixelBoxes<3, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            const std::uint8_t b0 = s[0], b1 = s[1], b2 = s[2];
            d[0] = b2;
            d[1] = b1;
            d[2] = b0;
            d[3] = 0xFF;
        });
        return true;
    case fastPathKey(PF_RGBA8_UNORM, PF_RGB8_UNORM):
        walkPixelBoxes<4, 3>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        });
        return true;
    case fastPathKey(PF_RGBA8_UNORM, PF_BGRA8_UNORM):
    case fastPathKey(PF_BGRA8_UNORM, PF_RGBA8_UNORM):
        // Swaps bytes 0 and 2 of each pixel in one word.
        walkPixelBoxes<4, 4>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) {
            const std::uint32_t v = loadFastPathWord(s);
            storeFastPathWord(d, (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16));
        });
        return true;
    case fastPathKey(PF_BGRA8_UNORM, PF_R8_UNORM):
        walkPixelBoxes<4, 1>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) { d[0] = s[2]; });
        return true;
    case fastPathKey(PF_R16_UNORM, PF_R8_UNORM):
        walkPixelBoxes<2, 1>(src, dst, [](const std::uint8_t* s, std::uint8_t* d) { d[0] = s[0]; });
        return true;
    default:
        return false;
    }
}
}
