#pragma once

#include "engine/render/SamplerState.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
class GLES2SamplerState : public SamplerState
{
public:
    explicit GLES2SamplerState(const SamplerDesc& desc);
    explicit GLES2SamplerState(const SamplerState& source);

    // Leaves the renderer's texture-unit cache as it was; unit 0 is active again afterwards
    // unless the unit was -1 (the active one).
    // A texture of one level takes the filter without mipmaps (a later generated chain still gets
    // every level); one of more levels is limited to the levels it has.
    void applyToTexture(std::uint32_t textureType, std::uint32_t textureName, std::int32_t unit,
                        std::uint32_t levels) override;
    void setDesc(const SamplerDesc& desc) override;

    GLenum getMinFilter() const { return m_minFilter; }
    GLenum getMagFilter() const { return m_magFilter; }
    // Derived for completeness: GLES 2 textures have no third wrap axis to send it to.
    GLenum getWrapR() const { return m_wrapR; }

private:
    void translate();

    GLenum m_minFilter = GL_LINEAR;
    GLenum m_magFilter = GL_LINEAR;
    GLenum m_wrapS = GL_REPEAT;
    GLenum m_wrapT = GL_REPEAT;
    GLenum m_wrapR = GL_REPEAT;
};
}
