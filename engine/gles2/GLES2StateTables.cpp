/*
 * Translates engine state enumerations into GL constants, by array lookup for the dense ones and
 * by branches for filters and texture targets. The arrays are indexed with the enumerator's
 * number, so their order must follow the enumerations, and the bound checks keep a larger value
 * from reading past the end.
 */
#include "engine/gles2/GLES2StateTables.h"

namespace ZEPH
{
GLenum GLES2StateTables::comparison(RenderState::ComparisonFunc func)
{
    static constexpr GLenum kValues[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GEQUAL, GL_GREATER, GL_ALWAYS, GL_NOTEQUAL};
    return func < 8 ? kValues[func] : GL_EQUAL;
}

GLenum GLES2StateTables::blendFactor(BlendState::BlendFactor factor)
{
    static constexpr GLenum kValues[] = {GL_ZERO,          GL_ONE,           GL_SRC_ALPHA,          GL_DST_ALPHA,
                                         GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR, GL_DST_COLOR,
                                         GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    return factor < 11 ? kValues[factor] : 0;
}

GLenum GLES2StateTables::blendOperation(BlendState::BlendOperation operation)
{
    static constexpr GLenum kValues[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    // Operation 2 gives GL_FUNC_REVERSE_SUBTRACT; 5 and above take the fallback.
    return operation < 5 ? kValues[operation] : GL_FUNC_ADD;
}

GLenum GLES2StateTables::stencilOperation(DepthStencilState::StencilOperation operation)
{
    static constexpr GLenum kValues[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                         GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return operation < 8 ? kValues[operation] : GL_KEEP;
}

GLenum GLES2StateTables::addressMode(SamplerState::AddressMode mode)
{
    // No border colour on GLES: a border clamps to the edge.
    static constexpr GLenum kValues[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    return mode < 4 ? kValues[mode] : GL_REPEAT;
}

// GL packs the minifying choice and the mip choice into one constant, so both options are combined
// here. Linear with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST. A mip option other than
// none or point counts as linear.
GLenum GLES2StateTables::minFilter(SamplerState::FilterOption minFilter, SamplerState::FilterOption mipFilter)
{
    if (minFilter == SamplerState::FO_POINT)
    {
        if (mipFilter == SamplerState::FO_NONE)
            return GL_NEAREST;
        return mipFilter == SamplerState::FO_POINT ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR;
    }
    if (minFilter == SamplerState::FO_LINEAR || minFilter == SamplerState::FO_ANISOTROPIC)
    {
        if (mipFilter == SamplerState::FO_NONE)
            return GL_LINEAR;
        return mipFilter == SamplerState::FO_POINT ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    }
    return 0;
}

// Magnification reads the base level alone, so no mip option is needed; anisotropic counts as
// linear, as in minFilter.
GLenum GLES2StateTables::magFilter(SamplerState::FilterOption magFilter)
{
    if (magFilter == SamplerState::FO_POINT)
        return GL_NEAREST;
    if (magFilter == SamplerState::FO_LINEAR || magFilter == SamplerState::FO_ANISOTROPIC)
        return GL_LINEAR;
    return 0;
}

GLenum GLES2StateTables::textureTarget(std::uint32_t textureType)
{
    if (textureType == 3)
        return GL_TEXTURE_CUBE_MAP;
    return textureType == 4 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
}
}
