#pragma once

namespace ZEPH
{
class Texture;

// The real-time shadow map the scene manager owns. Until the shadow renderer exists this base
// renders nothing and offers no depth texture; the renderer derives from it.
class ShadowMap
{
public:
    virtual ~ShadowMap() = default;
    // Renders the light-space depth map of the frame.
    virtual void update() {}
    // Follows the root's shadow-camera levels.
    virtual void updateShadowCamera() {}
    virtual Texture* getDepthTexture() const { return nullptr; }
};
}
