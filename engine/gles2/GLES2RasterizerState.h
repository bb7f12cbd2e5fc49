#pragma once

#include "engine/render/RasterizerState.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// GLES fills polygons with smooth shading only: other modes throw an engine exception when the
// state is built or re-described.
class GLES2RasterizerState : public RasterizerState
{
public:
    explicit GLES2RasterizerState(const RasterizerDesc& desc);

    void active() override;
    void setDesc(const RasterizerDesc& desc) override;

private:
    static void check(const RasterizerDesc& desc);
    void applyCullMode() const;
    void applyPolygonOffset() const;
    void applyScissorSwitch() const;

    GLenum m_frontFace = GL_CW;
};
}
