#pragma once

#include "engine/tesspass/TessPassBase.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Camera;
class Renderable;
class Texture;
struct StandardRenderable;

// Draws standard tess renderables, then other drawables, into a small texture: the block
// pictures of the block configuration. The tess manager sets it up with "mcStandard".
class TessPictureFactory : public TessPassBase
{
public:
    static constexpr std::uint32_t PictureSize = 128;

    TessPictureFactory() = default;
    virtual ~TessPictureFactory() = default;

    // Keeps the program and its "matWVP" and "texSampler_texture".
    void setShaderProgram(ShaderProgram* program);

    // Into texture, or into a new 128 x 128 RGBA8 texture that the caller then owns; cleared to
    // transparent black first. Holds the renderer's frame mutex throughout, and leaves the
    // render target, frame buffer and viewport as it found them. Null without a renderer.
    Texture* renderPicture(const std::vector<StandardRenderable*>& renderables,
                           const std::vector<Renderable*>& drawables, const Camera& camera, Texture* texture);

private:
    std::int32_t m_nMatWVP = -1;
    std::int32_t m_nTexSampler = -1;
};
}
