/*
 * Maps a pixel format to the GL type of its data with one switch, in which formats of the same
 * component width and kind share a result and the context version matters only for half floats.
 */
#include "engine/gles2/GLES2PixelGLType.h"

namespace ZEPH
{
namespace
{
constexpr GLenum kHalfFloatOES = 0x8D61;
}

GLenum GLES2PixelGLType::of(PixelFormat format, bool es2)
{
    // The OES extension and GLES 3 use different numbers for the same 16-bit float, so the
    // caller's context has to decide.
    const GLenum halfFloat = es2 ? kHalfFloatOES : GL_HALF_FLOAT;
    switch (format)
    {
    case PF_R8_UNORM:
    case PF_R8_UINT:
    case PF_A8_UNORM:
    case PF_RG8_UNORM:
    case PF_RG8_UINT:
    case PF_RGB8_UNORM:
    case PF_RGB8_UINT:
    case PF_BGR8_UNORM:
    case PF_RGBA8_UNORM:
    case PF_RGBA8_UINT:
    case PF_BGRA8_UNORM:
        return GL_UNSIGNED_BYTE;
    case PF_R16_UNORM:
    case PF_R16_UINT:
    case PF_RG16_UNORM:
    case PF_RG16_UINT:
    case PF_RGB16_UNORM:
    case PF_RGB16_UINT:
    case PF_RGBA16_UNORM:
    case PF_RGBA16_UINT:
    case PF_D16_UNORM:
    case PF_D16_UNORM_OES:
        return GL_UNSIGNED_SHORT;
    case PF_R16_SNORM:
    case PF_R16_SINT:
    case PF_RG16_SNORM:
    case PF_RG16_SINT:
    case PF_RGB16_SNORM:
    case PF_RGB16_SINT:
    case PF_RGBA16_SNORM:
    case PF_RGBA16_SINT:
        return GL_SHORT;
    case PF_R16_FLOAT:
    case PF_RG16_FLOAT:
    case PF_RGB16_FLOAT:
    case PF_RGBA16_FLOAT:
        return halfFloat;
    case PF_R32_UNORM:
    case PF_R32_UINT:
    case PF_RG32_UNORM:
    case PF_RG32_UINT:
    case PF_RGB32_UNORM:
    case PF_RGB32_UINT:
    case PF_RGBA32_UNORM:
    case PF_RGBA32_UINT:
    // 24-bit depth has no type of its own and travels in 32-bit integers.
    case PF_D24_UNORM:
        return GL_UNSIGNED_INT;
    case PF_R32_SNORM:
    case PF_R32_SINT:
    case PF_RG32_SNORM:
    case PF_RG32_SINT:
    case PF_RGB32_SNORM:
    case PF_RGB32_SINT:
    case PF_RGBA32_SNORM:
    case PF_RGBA32_SINT:
        return GL_INT;
    case PF_R32_FLOAT:
    case PF_RG32_FLOAT:
    case PF_RGB32_FLOAT:
    case PF_RGBA32_FLOAT:
    case PF_D32_FLOAT:
        return GL_FLOAT;
    // From here one packed value holds the whole pixel: four 4-bit channels make 16 bits.
    case PF_RGBA4_UNORM:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case PF_RGBA5_5_5_1_UNORM:
        return GL_UNSIGNED_SHORT_5_5_5_1;
    // Depth and stencil share one 32-bit value, 24 bits and 8 bits.
    case PF_D24_UNORM_S8_UINT:
        return GL_UNSIGNED_INT_24_8;
    default:
        // The signed 8-bit formats, PF_UNKNOWN and the block-compressed ones.
        return GL_BYTE;
    }
}
}
