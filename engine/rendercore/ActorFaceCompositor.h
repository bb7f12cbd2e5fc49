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
class ActorFaceCompositor
{
public:
    static constexpr std::uint32_t FaceSize = 256;

    // The material "actor_face", the quad and the frame buffer.
    ActorFaceCompositor();
    ~ActorFaceCompositor();
    ActorFaceCompositor(const ActorFaceCompositor&) = delete;
    ActorFaceCompositor& operator=(const ActorFaceCompositor&) = delete;

    // Left and top of the painted 256 x 256 area.
    void setOrigin(std::int32_t left, std::int32_t top)
    {
        m_nLeft = left;
        m_nTop = top;
    }
    // A null layer leaves its unit empty.
    void compose(Texture* target, Texture* model, Texture* eye, Texture* mouth, Texture* cosmetics, Texture* tattoo);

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
}
