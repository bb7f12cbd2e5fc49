#pragma once

#include "engine/rendercore/ScreenQuad.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class FrameBuffer;
class Material;
class Texture;

// Paints an actor's face texture from its five layers (eye, mouth, cosmetics, tattoo and the
// model's own face) with the program "ActorFaceTexture": one quad drawn into the target through
// a frame buffer of its own, after which the render target that was current gets the frame back.
// The actor manager keeps one for the process. Main thread only.
class ActorFaceRender
{
public:
    static constexpr std::uint32_t FaceSize = 256;

    // The material "actor_face", the quad and the frame buffer.
    ActorFaceRender();
    ~ActorFaceRender();
    ActorFaceRender(const ActorFaceRender&) = delete;
    ActorFaceRender& operator=(const ActorFaceRender&) = delete;

    // Left and top of the painted 256 x 256 area.
    void setOffset(std::int32_t left, std::int32_t top)
    {
        m_nLeft = left;
        m_nTop = top;
    }
    // A null layer leaves its unit empty.
    void draw(Texture* target, Texture* model, Texture* eye, Texture* mouth, Texture* cosmetics, Texture* tattoo);

    // The render core's names for the same two operations.
    void setOrigin(std::int32_t left, std::int32_t top) { setOffset(left, top); }
    void compose(Texture* target, Texture* model, Texture* eye, Texture* mouth, Texture* cosmetics, Texture* tattoo)
    {
        draw(target, model, eye, mouth, cosmetics, tattoo);
    }

    Material* getMaterial() const { return m_pMaterial; }
    FrameBuffer* getFrameBuffer() const { return m_pFrameBuffer.get(); }

private:
    void setUpMaterial();

    ScreenQuad m_quad;
    Material* m_pMaterial = nullptr;
    std::unique_ptr<FrameBuffer> m_pFrameBuffer;
    std::int32_t m_nLeft = 0;
    std::int32_t m_nTop = 0;
};

// The render core's name for the face render.
using ActorFaceCompositor = ActorFaceRender;
}
