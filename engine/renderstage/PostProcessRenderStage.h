#pragma once

#include "engine/math/Vector2.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/AntiAliasingPass.h"
#include "engine/renderstage/DiffusionPass.h"
#include "engine/renderstage/EdgeOutlinePass.h"
#include "engine/renderstage/PostProcessPassSteps.h"
#include "engine/renderstage/RenderStage.h"
#include "engine/renderstage/SingleDrawPasses.h"

#include <memory>

namespace ZEPH
{
class Root;

// The post-processing chain over the scene colour, after the scene, the scene UI and the block
// bloom and before the UI: anti-aliasing, the bloom, diffusion, motion and radial blur,
// vignette, edge outline, the screenshots, then glitch, colour lookup, torch, speed lines, cover
// and the script materials, each as the root's settings ask. Every pass leaves its result in
// the scene colour. It owns the screen quad the blurs and the passes draw.
class PostProcessRenderStage : public RenderStage
{
public:
    static constexpr std::int32_t ID = 5;

    class GameMatHelper;

    // Installs every pass's steps.
    PostProcessRenderStage();
    ~PostProcessRenderStage() override;

    void render() override;
    // Builds the quad, the blurs and every pass once; always true.
    bool initialize() override;
    // Releases what initialize built; the next initialize builds it again.
    void destroy() override;

    PostProcessPassSteps& passes() { return m_passes; }
    const ScreenQuad& getQuad() const { return m_quad; }
    const Vector2& getScreenSize() const { return m_screenSize; }
    const float& getGlitchTimer() const { return m_fGlitchTimer; }

    // The passes, built by initialize; the script materials' helper exists while initialised.
    struct Passes
    {
        AntiAliasingPass antiAliasing;
        DiffusionPass diffusion;
        EdgeOutlinePass edge;
        MotionBlurPass motionBlur;
        RadialBlurPass radialBlur;
        VignettePass vignette;
        GlitchPass glitch;
        ColourLookupPass colourLookup;
        TorchPass torch;
        SpeedLinePass speedLine;
        CoverPass cover;
    };
    Passes& passObjects() { return m_passObjects; }
    GameMatHelper* getGameMatHelper() const { return m_pGameMaterials.get(); }

private:
    void renderComposition();
    // What the composition does whether or not it draws: the bloom queue emptied, the glitch's
    // clock advanced.
    void advanceComposition(const Root& root);

    void installPasses();

    ScreenQuad m_quad;
    Passes m_passObjects;
    std::unique_ptr<GameMatHelper> m_pGameMaterials;
    PostProcessPassSteps m_passes;
    Vector2 m_screenSize;
    // Seconds the glitch pass animates by; it runs whether or not the pass draws. The sum is
    // kept whole; the pass reads its place in a period after which its bands start over.
    double m_dGlitchSeconds = 0.0;
    float m_fGlitchTimer = 0.0f;
};
}
