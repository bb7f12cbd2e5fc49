/*
 * Maps the engine's pixel formats to the type, format and internal format that OpenGL ES takes,
 * and rewrites pixel bytes that cannot be uploaded as they stand. A texture starts from its
 * declared format: substitutionOf turns that into a source and a target format, and convert
 * rewrites the bytes from the one to the other. The few answers that differ between ES 2 and ES 3
 * go through glesVersion, so they follow the engine setting while a root exists. The free
 * functions at the end decode the PVR pixel-format word for the container parser.
 */
#include "engine/gles2/GLES2TextureFormat.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/image/PixelUtil.h"
#include "engine/root/Root.h"

#include <GLES2/gl2ext.h>

namespace ZEPH
{
namespace
{
// ES 2 has half floats only through the OES extension, whose enumerator differs in value from the
// core GL_HALF_FLOAT of ES 3, so the two cannot stand in for each other.
constexpr GLenum GLES2TexHalfFloatOES = 0x8D61;
constexpr GLenum GLES2TexBGRA = 0x80E1;
constexpr GLenum GLES2TexDepth32 = 0x81A7;

bool isES2() { return GLES2TextureFormat::glesVersion() == 2; }
}

std::int32_t GLES2TextureFormat::glesVersion()
{
    if (Root* root = Root::Instance())
        return root->getRenderSettings().world().glesVersion;
    return GLES2Dispatch::getContextMajorVersion();
}

GLenum GLES2TextureFormat::glTypeOf(PixelFormat format) { return glTypeOf(format, isES2()); }

GLenum GLES2TextureFormat::glTypeOf(PixelFormat format, bool es2)
{
    switch (format)
    {
    case PF_R8_UNORM: case PF_R8_UINT: case PF_A8_UNORM: case PF_RG8_UNORM: case PF_RG8_UINT:
    case PF_RGB8_UNORM: case PF_RGB8_UINT: case PF_BGR8_UNORM: case PF_RGBA8_UNORM: case PF_RGBA8_UINT:
    case PF_BGRA8_UNORM:
        return GL_UNSIGNED_BYTE;
    case PF_R16_UNORM: case PF_R16_UINT: case PF_RG16_UNORM: case PF_RG16_UINT: case PF_RGB16_UNORM:
    case PF_RGB16_UINT: case PF_RGBA16_UNORM: case PF_RGBA16_UINT: case PF_D16_UNORM: case PF_D16_UNORM_OES:
        return GL_UNSIGNED_SHORT;
    case PF_R16_SNORM: case PF_R16_SINT: case PF_RG16_SNORM: case PF_RG16_SINT: case PF_RGB16_SNORM:
    case PF_RGB16_SINT: case PF_RGBA16_SNORM: case PF_RGBA16_SINT:
        return GL_SHORT;
    case PF_R16_FLOAT: case PF_RG16_FLOAT: case PF_RGB16_FLOAT: case PF_RGBA16_FLOAT:
        return es2 ? GLES2TexHalfFloatOES : GL_HALF_FLOAT;
    case PF_R32_UNORM: case PF_R32_UINT: case PF_RG32_UNORM: case PF_RG32_UINT: case PF_RGB32_UNORM:
    case PF_RGB32_UINT: case PF_RGBA32_UNORM: case PF_RGBA32_UINT: case PF_D24_UNORM:
        return GL_UNSIGNED_INT;
    case PF_R32_SNORM: case PF_R32_SINT: case PF_RG32_SNORM: case PF_RG32_SINT: case PF_RGB32_SNORM:
    case PF_RGB32_SINT: case PF_RGBA32_SNORM: case PF_RGBA32_SINT:
        return GL_INT;
    case PF_R32_FLOAT: case PF_RG32_FLOAT: case PF_RGB32_FLOAT: case PF_RGBA32_FLOAT: case PF_D32_FLOAT:
        return GL_FLOAT;
    case PF_RGBA4_UNORM:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case PF_RGBA5_5_5_1_UNORM:
        return GL_UNSIGNED_SHORT_5_5_5_1;
    case PF_D24_UNORM_S8_UINT:
        return GL_UNSIGNED_INT_24_8;
    default:
        return GL_BYTE;
    }
}

GLenum GLES2TextureFormat::glFormatOf(PixelFormat format)
{
    switch (format)
    {
    case PF_R8_UNORM: case PF_R8_UINT: case PF_R8_SNORM: case PF_R8_SINT:
        return GL_LUMINANCE;
    case PF_A8_UNORM:
        return GL_ALPHA;
    case PF_RG8_UNORM: case PF_RG8_UINT: case PF_RG8_SNORM: case PF_RG8_SINT: case PF_RG16_FLOAT:
    case PF_RG32_FLOAT:
        return GL_LUMINANCE_ALPHA;
    // BGR8 answers GL_RGB like its red-first twin, so GL would read its bytes in the wrong order;
    // they have to be swapped first, which is what the BGR8 to RGB8 substitution is for.
    case PF_RGB8_UNORM: case PF_RGB8_UINT: case PF_BGR8_UNORM: case PF_RGB8_SNORM: case PF_RGB8_SINT:
    case PF_RGB16_UNORM: case PF_RGB16_FLOAT: case PF_RGB32_FLOAT:
        return GL_RGB;
    case PF_RGBA8_UNORM: case PF_RGBA8_UINT: case PF_RGBA8_SNORM: case PF_RGBA8_SINT: case PF_RGBA16_FLOAT:
    case PF_RGBA32_FLOAT: case PF_RGBA4_UNORM: case PF_RGBA5_5_5_1_UNORM:
        return GL_RGBA;
    case PF_BGRA8_UNORM:
        return GLES2TexBGRA;
    case PF_R16_FLOAT: case PF_R32_FLOAT:
        return GL_RED;
    case PF_D16_UNORM: case PF_D24_UNORM: case PF_D32_FLOAT: case PF_D16_UNORM_OES:
        return GL_DEPTH_COMPONENT;
    case PF_D24_UNORM_S8_UINT:
        return GL_DEPTH_STENCIL;
    default:
        return GL_BYTE;
    }
}

GLenum GLES2TextureFormat::glInternalFormatOf(PixelFormat format)
{
    switch (format)
    {
    case PF_R16_FLOAT:
        return GL_R16F;
    case PF_RGB16_UNORM: case PF_RGB16_FLOAT:
        return GL_RGB16F;
    case PF_RGBA16_FLOAT:
        return GL_RGBA16F;
    case PF_R32_FLOAT:
        return GL_R32F;
    case PF_RGB32_FLOAT:
        return GL_RGB32F;
    case PF_RGBA32_FLOAT:
        return GL_RGBA32F;
    case PF_D16_UNORM:
        return GL_DEPTH_COMPONENT16;
    case PF_D24_UNORM:
        return GL_DEPTH_COMPONENT24;
    case PF_D24_UNORM_S8_UINT:
        return GL_DEPTH24_STENCIL8;
    case PF_D32_FLOAT:
        return isES2() ? GLES2TexDepth32 : GL_DEPTH_COMPONENT32F;
    case PF_D16_UNORM_OES:
        return GL_DEPTH_COMPONENT;
    case PF_RGB16_SNORM: case PF_RGB16_UINT: case PF_RGB16_SINT:
        return GL_BYTE;
    // ES 2 wants the internal format to equal the format, so whatever has no sized entry above
    // reuses the unsized answer: RGBA8 gives GL_RGBA for both.
    default:
        return glFormatOf(format);
    }
}

GLES2TextureFormat::Substitution GLES2TextureFormat::substitutionOf(PixelFormat declared, bool batched)
{
    // Both colour cases end as RGBA8 whatever the image had, so a batched RGB8 texture grows from
    // 3 to 4 bytes a pixel and the target buffer must be sized by the target format. Grey is not
    // expanded on this path.
    if (batched)
    {
        if (declared == PF_RGB8_UNORM)
            return {PF_BGR8_UNORM, PF_RGBA8_UNORM, false};
        if (declared == PF_RGBA8_UNORM)
            return {PF_BGRA8_UNORM, PF_RGBA8_UNORM, false};
        return {declared, declared, false};
    }
    switch (declared)
    {
    case PF_R8_UNORM:
        return {PF_R8_UNORM, PF_RGBA8_UNORM, true};
    case PF_RGB8_UNORM:
        return {PF_BGR8_UNORM, PF_RGB8_UNORM, false};
    case PF_RGBA8_UNORM:
        return {PF_BGRA8_UNORM, PF_RGBA8_UNORM, false};
    case PF_R16_UNORM:
        return {PF_R16_UNORM, PF_R8_UNORM, false};
    case PF_RGB16_UNORM:
        return {PF_RGB16_UNORM, PF_RGB8_UNORM, false};
    case PF_RGBA16_UNORM:
        return {PF_RGBA16_UNORM, PF_RGBA8_UNORM, false};
    default:
        return {declared, declared, false};
    }
}

void GLES2TextureFormat::convert(const Substitution& substitution, const void* source, void* target,
                                 std::uint32_t width, std::uint32_t height)
{
    // Widened before multiplying, so that the product of two 32-bit sides cannot wrap and cut the
    // loops below short.
    const std::uint64_t count = std::uint64_t(width) * height;
    // Tested before the formats, because the flag alone marks grey expansion. One byte becomes
    // four, so grey 0x40 is written as 40 40 40 FF and the target needs four times the source's
    // size.
    if (substitution.expandGrey)
    {
        const auto* grey = static_cast<const std::uint8_t*>(source);
        auto* out = static_cast<std::uint8_t*>(target);
        for (std::uint64_t i = 0; i < count; ++i)
        {
            out[i * 4 + 0] = grey[i];
            out[i * 4 + 1] = grey[i];
            out[i * 4 + 2] = grey[i];
            out[i * 4 + 3] = 0xFF;
        }
        return;
    }
    // The number of 16-bit values per pixel, or 0 when the source is not one of the three formats
    // narrowed by hand. It also scales the loop, which runs over components and not over pixels.
    const std::uint32_t wideComponents = substitution.source == PF_R16_UNORM     ? 1
                                         : substitution.source == PF_RGB16_UNORM ? 3
                                         : substitution.source == PF_RGBA16_UNORM ? 4
                                                                                  : 0;
    if (wideComponents != 0)
    {
        // Narrowed here, component by component, with rounding.
        const auto* wide = static_cast<const std::uint16_t*>(source);
        auto* out = static_cast<std::uint8_t*>(target);
        // Adding half the divisor rounds to the nearest value: 65535 gives 255, and 32768 gives
        // (8355840 + 32767) / 65535 = 128. The largest sum, 16711425 + 32767, fits easily in 32
        // bits.
        for (std::uint64_t i = 0; i < count * wideComponents; ++i)
            out[i] = std::uint8_t((std::uint32_t(wide[i]) * 255u + 32767u) / 65535u);
        return;
    }
    // PixelBox takes a pointer to mutable data, hence the const_cast; this box is the one
    // converted from. Both boxes have the same sides, so only the layout of the pixels changes.
    PixelBox from(width, height, 1, substitution.source, const_cast<void*>(source));
    PixelBox to(width, height, 1, substitution.target, target);
    PixelUtil::BulkPixelConversion(from, to);
}

// Answers 0 for a word with no device format, which uploadPVR takes as its sign to refuse the
// file. The switch sees all 64 bits, so a word with anything in its upper half lands in the
// default.
std::uint32_t pvrGLInternalFormat(std::uint64_t word)
{
    switch (word)
    {
    case 0: return 0x8C01;
    case 1: return 0x8C03;
    case 2: return 0x8C00;
    case 3: return 0x8C02;
    case 6: return 0x8D64;
    default: return 0;
    }
}

// Words up to 27 without a case of their own count as 4 bits. Where the answer is 0, pvrLevelBytes
// gives 0 for each level and the parser's length check passes; such words also have no internal
// format, so the upload refuses them.
std::uint32_t pvrBitsPerPixel(std::uint64_t word)
{
    switch (word)
    {
    case 0: case 1: case 4:
        return 2;
    case 2: case 3: case 6:
        return 4;
    case 8: case 9: case 10: case 11: case 13: case 23: case 26:
        return 8;
    case 14: case 15: case 27:
        return 0;
    case 16: case 17: case 20: case 21:
        return 16;
    case 18:
        return 1;
    case 19:
        return 32;
    default:
        return word > 27 ? 0 : 4;
    }
}

// The sizes to which pvrLevelBytes rounds a level's sides. For words 0 to 3 they also set the
// smallest level: a 1 x 1 level of word 0 becomes 16 * 8 * 2 / 8 = 32 bytes, and one of word 2
// becomes 8 * 8 * 4 / 8 = 32 bytes.
void pvrBlockSize(std::uint64_t word, std::uint32_t& width, std::uint32_t& height)
{
    if (word == 0 || word == 1)
    {
        width = 16;
        height = 8;
    }
    else if (word == 2 || word == 3)
    {
        width = 8;
        height = 8;
    }
    else if (word == 4)
    {
        width = 8;
        height = 4;
    }
    else if ((word >= 5 && word <= 13) || (word >= 22 && word <= 26))
    {
        width = 4;
        height = 4;
    }
    else if (word == 16 || word == 17 || word == 20 || word == 21)
    {
        width = 2;
        height = 1;
    }
    else if (word == 18)
    {
        width = 8;
        height = 1;
    }
    else
    {
        width = 1;
        height = 1;
    }
}
}
