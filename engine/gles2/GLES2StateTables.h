#pragma once

#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/SamplerState.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// The engine's state enumerations as GL values. Values outside an enumeration fall back to
// GL_EQUAL, GL_FUNC_ADD, GL_KEEP, GL_REPEAT (and 0 for a blend factor or filter GL rejects).
struct GLES2StateTables
{
    static GLenum comparison(RenderState::ComparisonFunc func);
    static GLenum blendFactor(BlendState::BlendFactor factor);
    static GLenum blendOperation(BlendState::BlendOperation operation);
    static GLenum stencilOperation(DepthStencilState::StencilOperation operation);
    static GLenum addressMode(SamplerState::AddressMode mode);
    static GLenum minFilter(SamplerState::FilterOption minFilter, SamplerState::FilterOption mipFilter);
    static GLenum magFilter(SamplerState::FilterOption magFilter);
    // Texture type 3 cube map, 4 2-D array, anything else 2-D.
    static GLenum textureTarget(std::uint32_t textureType);
};
}
