#pragma once

#include "engine/math/Vector2.h"
#include "engine/renderstage/FullScreenPass.h"

namespace ZEPH
{
class PostProcessRenderStage;
class RenderTargetManager;

// The diffusion, a separable glow of the whole picture: the scene blurred one way into the
// half-size vertical target ("MaterialVerticalDiffusion" on "DiffusionX"), then blurred the
// other way and laid over a half-size copy of the scene straight into the scene colour
// ("MaterialHorizonDiffusion" on "DiffusionY"). Its two targets are made on first need; a
// failure skips the frame and is tried again on the next.
class DiffusionPass
{
public:
    void setUp(PostProcessRenderStage& stage);
    void draw();
    void release();

    const Vector2& getSampleStep() const { return m_sampleStep; }
    float getStrength() const { return m_fStrength; }
    bool hasTargets() const { return m_bTargetsReady; }

private:
    void drawVertical(RenderTargetManager& targets);
    void drawHorizontal(RenderTargetManager& targets);

    FullScreenPass m_vertical;
    FullScreenPass m_horizontal;
    Vector2 m_sampleStep{0.0f, 0.0f};
    float m_fStrength = 0.5f;
    bool m_bTargetsReady = false;
};
}
