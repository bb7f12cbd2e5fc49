#pragma once

#include "engine/render/DepthStencilState.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
class GLES2DepthStencilState : public DepthStencilState
{
public:
    explicit GLES2DepthStencilState(const DepthStencilDesc& desc);

    void active() override;
    // Clears and the draw experiments set the write masks through the state cache; this sends
    // this state's own again where they differ.
    void activeAgain() override;
    void setDesc(const DepthStencilDesc& desc) override;

private:
    struct StencilFace
    {
        GLenum func;
        GLenum fail;
        GLenum depthFail;
        GLenum pass;
    };

    void translate();

    bool m_bDepthWrite = true;
    GLenum m_depthFunc = GL_LESS;
    StencilFace m_front{};
    StencilFace m_back{};
};
}
