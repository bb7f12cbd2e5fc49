#pragma once

#include "engine/rendercore/RenderQueue.h"

#include <functional>

namespace ZEPH
{
class Texture;

// The begin listener of the "Scene" queue: with real-time shadows on, makes the static-mesh
// program current and binds the shadow depth texture to unit 7 once the scene offers one.
class SceneRenderBeginListener : public ManualRenderListener
{
public:
    static constexpr std::int32_t ShadowUnit = 7;

    // The real-time shadow switch of the root and the scene's shadow depth texture (null
    // while it has none).
    SceneRenderBeginListener(std::function<float()> realtimeShadow, std::function<Texture*()> shadowDepthTexture)
        : m_realtimeShadow(std::move(realtimeShadow)), m_shadowDepthTexture(std::move(shadowDepthTexture))
    {
    }

    void onRender(bool flag) override;

private:
    std::function<float()> m_realtimeShadow;
    std::function<Texture*()> m_shadowDepthTexture;
};
}
