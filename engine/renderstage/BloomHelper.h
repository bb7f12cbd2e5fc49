#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/FullScreenPass.h"

#include <cstdint>

namespace ZEPH
{
class RenderTargetManager;

// The bloom of the post-process, UI and block-bloom stages: a bright pass at a quarter of the
// screen keeps the bright parts of a source, a Gaussian or dual Kawase blur spreads them, and a
// composition adds the blur to a base picture. The stage manager hands it the root's parameters
// before each pass. The blurs exist once the post-process stage has initialised. Main thread.
class BloomHelper : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum BlurType : std::int64_t
    {
        BT_GAUSSIAN = 0,
        BT_DUAL_KAWASE = 1,
    };

    struct Params
    {
        // Threshold, saturation and intensity, as "bloomParam" reads them.
        Vector3 bloom{0.5f, 0.6f, 1.0f};
        float deviation = 7.0f;
        float multiplier = 1.0f;
        std::uint64_t samples = 7;
        std::int32_t iterations = 2;
        std::int32_t offset = 3;
        BlurType blurType = BT_GAUSSIAN;
    };

    // The bright-pass program follows the root's deferred switch as it is now.
    BloomHelper();
    ~BloomHelper();
    BloomHelper(const BloomHelper&) = delete;
    BloomHelper& operator=(const BloomHelper&) = delete;

    void setBloomParam(const Vector3& thresholdSaturationIntensity) { m_params.bloom = thresholdSaturationIntensity; }
    void setGaussianBlurParam(float deviation, float multiplier, std::uint64_t samples);
    void setDualKawaseBlurParam(std::int32_t iterations, std::int32_t offset);

    // The frame's bloom over the scene colour. The "Bloom" queue is the source when asked from
    // the UI, or when neither full-screen bloom nor deferred rendering is on; it is emptied in
    // every case.
    void render(bool fromUI);
    // The bloom of the source composed over the base into the target, which stays there.
    void renderComposite(std::uint32_t sourceId, std::uint32_t baseId, std::uint32_t targetId);
    // The bright pass of the source and its blur; the id of the target holding the blur.
    std::uint32_t renderBlur(std::uint32_t sourceId);

    const Params& getParams() const { return m_params; }
    bool isLastFromUI() const { return m_bLastFromUI; }
    bool isTargetsReady() const { return m_bTargetsReady; }
    float getAttenuation() const { return m_fAttenuation; }
    Material* getBrightPassMaterial() const { return m_brightPass.material.get(); }
    Material* getCompositionMaterial() const { return m_composition.material.get(); }

private:
    // Makes the bloom targets when they are not ready; a failure is tried again next time.
    bool ensureTargets(RenderTargetManager& targets);
    void drawComposition(std::uint32_t baseId, std::uint32_t blurredId);

    bool m_bTargetsReady = false;
    ScreenQuad m_quad;
    FullScreenPass m_brightPass;
    FullScreenPass m_composition;
    Params m_params;
    float m_fAttenuation = 0.0f;
    bool m_bLastFromUI = false;
};
}
