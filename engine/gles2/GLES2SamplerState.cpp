#include "engine/gles2/GLES2SamplerState.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2StateTables.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
GLES2SamplerState::GLES2SamplerState(const SamplerDesc& desc) : SamplerState(desc) { translate(); }

GLES2SamplerState::GLES2SamplerState(const SamplerState& source) : SamplerState(source) { translate(); }

void GLES2SamplerState::setDesc(const SamplerDesc& desc)
{
    const std::uint32_t hash = hashDesc(desc);
    if (hash == m_nHash)
        return;
    m_desc = desc;
    std::memset(m_desc.padding, 0, sizeof(m_desc.padding));
    m_nHash = hash;
    translate();
}

void GLES2SamplerState::translate()
{
    m_minFilter = GLES2StateTables::minFilter(m_desc.minFilter, m_desc.mipFilter);
    m_magFilter = GLES2StateTables::magFilter(m_desc.magFilter);
    m_wrapS = GLES2StateTables::addressMode(m_desc.addrUMode);
    m_wrapT = GLES2StateTables::addressMode(m_desc.addrVMode);
    m_wrapR = GLES2StateTables::addressMode(m_desc.addrWMode);
}

void GLES2SamplerState::applyToTexture(std::uint32_t textureType, std::uint32_t textureName, std::int32_t unit,
                                       std::uint32_t levels)
{
    if (textureName == 0)
        return;
    const GLenum target = GLES2StateTables::textureTarget(textureType);
    GLES2Renderer::bindTextureThroughCache(unit, target, textureName);
    // A mipmapped filter over levels the texture lacks leaves it incomplete, sampled as black.
    const GLenum minFilter =
        levels <= 1 ? GLES2StateTables::minFilter(m_desc.minFilter, SamplerState::FO_NONE) : m_minFilter;
    GL::TexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    GL::TexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_magFilter));
    GL::TexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_wrapS));
    GL::TexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_wrapT));
    // An array keeps the level limit it was made with, the levels it holds; the sampler's limit
    // then bounds the level of detail it is read at, as the level limit does for a 2-D texture.
    if (target == GL_TEXTURE_2D_ARRAY)
        GL::TexParameterf(target, GL_TEXTURE_MAX_LOD, static_cast<GLfloat>(m_desc.maxLOD));
    else if (levels <= 1)
        GL::TexParameteri(target, GL_TEXTURE_MAX_LEVEL, m_desc.maxLOD);
    else
        GL::TexParameteri(target, GL_TEXTURE_MAX_LEVEL, std::min(m_desc.maxLOD, static_cast<std::int32_t>(levels) - 1));
    if (unit != -1 && unit != 0)
        GLES2Renderer::activateTextureUnit(0);
}
}
