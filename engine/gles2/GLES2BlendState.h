#pragma once

#include "engine/render/BlendState.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
class GLES2BlendState : public BlendState
{
public:
    explicit GLES2BlendState(const BlendDesc& desc);

    // Sends the groups that differ from the renderer's last applied blend descriptor (all of
    // them before the first).
    void active() override;
    void setDesc(const BlendDesc& desc) override;

private:
    void translate();

    GLenum m_colourEquation = GL_FUNC_ADD;
    GLenum m_alphaEquation = GL_FUNC_ADD;
    GLenum m_srcColour = GL_ONE;
    GLenum m_dstColour = GL_ZERO;
    GLenum m_srcAlpha = GL_ONE;
    GLenum m_dstAlpha = GL_ZERO;
    GLboolean m_colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};
}
