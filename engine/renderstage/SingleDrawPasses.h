#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/String.h"
#include "engine/renderstage/FullScreenPass.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
class PostProcessRenderStage;
class Texture;

// The passes that each make one full-screen draw of the picture through the scratch target.
// Each keeps the values its uniforms point at and writes them from the root's settings before
// its draw; set-up builds the material over the stage's quad, release gives everything back.
class SingleDrawPass
{
public:
    virtual ~SingleDrawPass() = default;
    virtual void setUp(PostProcessRenderStage& stage) = 0;
    // Nothing before set-up or without the engine root.
    void draw();
    virtual void release() { m_pass.release(); }

    Material* getMaterial() const { return m_pass.material.get(); }

protected:
    virtual void drawPass() = 0;
    // The material over the stage's quad with its program, clamped samplers on the units.
    Material& build(PostProcessRenderStage& stage, const char* materialName, const char* programName,
                    std::int32_t sampledUnits);

    FullScreenPass m_pass;
};

// "MaterialMotionBlurComposition" on "MotionBlur": along the current camera's last move, at
// strength 1 whatever the root's motion-blur strength says.
class MotionBlurPass : public SingleDrawPass
{
public:
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;
    float getStrength() const { return m_fStrength; }

private:
    float m_fStrength = 0.0f;
    Vector3 m_camPosOld;
    Vector3 m_camPosNew;
};

// "MaterialRadialBlurComposition" on "RadialBlur": towards the root's centre by its strength.
class RadialBlurPass : public SingleDrawPass
{
public:
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;
    float getStrength() const { return m_fStrength; }
    const Vector2& getCentre() const { return m_centre; }

private:
    float m_fStrength = 0.0f;
    Vector2 m_centre{0.5f, 0.5f};
    Vector2 m_screenSize{0.0f, 0.0f};
};

// The passes over a mask picture: "Mask" on unit 0, the scene on unit 1 and a strength.
class MaskedPass : public SingleDrawPass
{
public:
    void release() override;
    float getStrength() const { return m_fStrength; }

protected:
    explicit MaskedPass(float strength) : m_fStrength(strength) {}
    // The material with its three shared parameters first and room for `paramCount` in all.
    Material& buildMasked(PostProcessRenderStage& stage, const char* materialName, const char* programName,
                          const char* maskName, std::size_t paramCount);

    Texture* m_pMask = nullptr;
    float m_fStrength;
};

// "MaterialVignetteComposition" on "Vignette": the picture darkened by "vignette.png" at the
// root's faded vignette strength.
class VignettePass : public MaskedPass
{
public:
    VignettePass() : MaskedPass(0.0f) {}
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;
};

// "MaterialGlitchComposition" on "Glitch": rows shifted by the stage's glitch timer.
class GlitchPass : public SingleDrawPass
{
public:
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;

private:
    PostProcessRenderStage* m_pStage = nullptr;
    Vector2 m_screenSize{0.0f, 0.0f};
};

// "MaterialLut" on "Lut": the picture through the colour lookup the root names, loaded when
// the name changes and kept while it is empty.
class ColourLookupPass : public SingleDrawPass
{
public:
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;
    void release() override;
    const String& getLoadedName() const { return m_strName; }
    Texture* getLookup() const { return m_pLookup; }

private:
    String m_strName;
    Texture* m_pLookup = nullptr;
};

// "MaterialPatternTorch" on "PatternTorch": the picture darkened outside "roundgradient.png".
class TorchPass : public MaskedPass
{
public:
    TorchPass() : MaskedPass(0.0f) {}
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;
};

// "MaterialPatternSpeedLine" on "PatternSpeedLine": the rays of "radiation.png" over the picture,
// turned a quarter further each time the root's interval has passed on the root's clock.
class SpeedLinePass : public MaskedPass
{
public:
    SpeedLinePass() : MaskedPass(1.0f) {}
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;
    std::int32_t getFrameIndex() const { return m_nFrameIndex; }

private:
    float m_fInterval = 0.3f;
    std::int32_t m_nFrameIndex = 0;
    // Seconds of the root's clock at the last change, kept in full so that it never stalls.
    double m_lastChange = 0.0;
};

// "MaterialTopBottomCover" on "TopBottomCover": bands of the root's cover colour at the top and
// the bottom of the picture.
class CoverPass : public SingleDrawPass
{
public:
    void setUp(PostProcessRenderStage& stage) override;
    void drawPass() override;
    float getHeight() const { return m_fHeight; }
    const Vector4& getColour() const { return m_colour; }

private:
    float m_fHeight = 0.122f;
    Vector4 m_colour{0.0f, 0.0f, 0.0f, 1.0f};
};
}
